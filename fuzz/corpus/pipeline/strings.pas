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
