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
program Invoice;
{ Prints the invoices of one customer file. }

{$I CONFIG.INC}

uses
  Crt, Dos,
  Money, Customer,
  Printing;

var
  Total: TMoney;
begin
  ClrScr;
  Total := SumOpenItems(LoadCustomer('ACME'));
  PrintAmount('Total due', Total);
end.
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
unit Storage;

interface

uses Dos;

procedure ReadRecord(const Key: string; var Data; Size: Word);

implementation

{$I-}
procedure ReadRecord(const Key: string; var Data; Size: Word);
var
  F: file;
begin
  Assign(F, Key + '.DAT');
  Reset(F, 1);
  if IOResult = 0 then
  begin
    BlockRead(F, Data, Size);
    Close(F);
  end;
end;
{$I+}

end.
unit Strings;

interface

function IntToStr(Value: LongInt): string;

implementation

function IntToStr(Value: LongInt): string;
var
  S: string;
begin
  Str(Value, S);
  IntToStr := S;
end;

end.
