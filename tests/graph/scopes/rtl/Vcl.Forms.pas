unit Vcl.Forms;

interface

uses
  System.Classes;

implementation

end.
