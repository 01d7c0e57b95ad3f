program P;
uses SysUtils, // x
  {$IFDEF A} A.B {$ELSE} C in 'c.pas' {$ENDIF};
{$I x.inc} (*$INCLUDE 'y z.inc'*) s := 'uses Q;';
