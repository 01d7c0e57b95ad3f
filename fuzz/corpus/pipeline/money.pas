unit Money;
{ Fixed-point amounts in cents. }

interface

type
  TMoney = LongInt;

function FormatMoney(Amount: TMoney): string;

implementation

uses Strings;  (* our own string helpers *)

function FormatMoney(Amount: TMoney): string;
begin
  FormatMoney := IntToStr(Amount div 100) + '.' + IntToStr(Amount mod 100);
end;

end.
