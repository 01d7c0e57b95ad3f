"""What the Free Pascal compiler recorded in a compiled unit (.ppu), as
`ppudump` shows it: the unit's name, the source files it read (the unit's
own file first, then every include file, each named as the directive named
it) and the units it used, those of the interface and those of the
implementation apart.

Only the standard library; `ppudump` comes with the compiler.
"""

import re
import subprocess
from dataclasses import dataclass, field

_SOURCE = re.compile(r"^Source file \d+ : (\S+)")
_USES = re.compile(r"^Uses unit: (\S+)")
_MODULE = re.compile(r"^Module Name: (\S+)")


@dataclass
class CompiledUnit:
    ppu: str
    name: str = ""
    # The unit's own source file first, then the include files it read.
    sources: list = field(default_factory=list)
    interface_uses: list = field(default_factory=list)
    implementation_uses: list = field(default_factory=list)

    @property
    def main_source(self):
        return self.sources[0] if self.sources else ""

    @property
    def includes(self):
        return self.sources[1:]

    @property
    def uses(self):
        return self.interface_uses + self.implementation_uses


def parse_ppudump(text, ppu=""):
    """A CompiledUnit from the text form of `ppudump -VHIM`."""
    unit = CompiledUnit(ppu)
    section = None
    for line in text.splitlines():
        line = line.strip()
        if line == "Interface section":
            section = unit.interface_uses
        elif line == "Implementation section":
            section = unit.implementation_uses
        elif (m := _MODULE.match(line)):
            unit.name = m.group(1)
        elif (m := _SOURCE.match(line)):
            unit.sources.append(m.group(1))
        elif (m := _USES.match(line)) and section is not None:
            section.append(m.group(1))
    return unit


def read_ppu(path, ppudump="ppudump"):
    """Runs `ppudump` on one .ppu file and parses what it shows."""
    done = subprocess.run([ppudump, "-VHIM", path], capture_output=True,
                          text=True, errors="replace", check=False)
    return parse_ppudump(done.stdout, path)
