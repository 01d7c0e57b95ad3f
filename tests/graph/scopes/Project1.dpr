program Project1;

uses
  System.SysUtils,
  Classes,
  Forms;

begin
end.
