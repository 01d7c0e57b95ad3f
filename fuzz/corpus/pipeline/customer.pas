unit Customer;

interface

uses Money;

type
  TCustomer = record
    Name: string[40];
    Open: array[1..10] of TMoney;
  end;

function LoadCustomer(const Name: string): TCustomer;
function SumOpenItems(const C: TCustomer): TMoney;

implementation

uses
  {$IFDEF DEBUG} Trace, {$ENDIF}
  Dos, Storage;

{$I CONFIG.INC}

function LoadCustomer(const Name: string): TCustomer;
begin
  ReadRecord(Name, LoadCustomer, SizeOf(TCustomer));
end;

function SumOpenItems(const C: TCustomer): TMoney;
var
  I: Integer;
begin
  SumOpenItems := 0;
  for I := 1 to 10 do
    SumOpenItems := SumOpenItems + C.Open[I];
end;

end.
