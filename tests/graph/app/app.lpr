program App;

{$mode objfpc}
uses
  SysUtils,
  Core.Model in 'src\core\Core.Model.pas',
  Views,
  Helpers;

{$I inc/version.inc}

begin
  WriteLn(Version);
end.
