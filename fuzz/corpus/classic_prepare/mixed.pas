unit A;
interface
uses Crt, {x} B_1, C;
{$I inc.pas} {$IFDEF X} uses D; {$ENDIF}
(* c *) x := 1.5E3 + 32768 + _y + $FF; s := 'it''s';
‚ber := 0; rest