unit Core.Model;

{$mode objfpc}

interface

uses
  Classes, Core.Types;

type
  TModel = class
  end;

implementation

uses
  Views;  // a cycle through the implementation

end.
