unit Printing;

interface

uses Money;

procedure PrintAmount(const Caption: string; Amount: TMoney);

implementation

uses Printer, Strings;

{ 'uses Graph' inside a comment is never seen. }
procedure PrintAmount(const Caption: string; Amount: TMoney);
begin
  WriteLn(Lst, Caption, ': ', FormatMoney(Amount), ' (uses no other unit)');
end;

end.
