unit Views;

interface

uses
  Core.Model;

implementation

{$I views_impl.inc}

end.
