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
