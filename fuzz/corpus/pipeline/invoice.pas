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
