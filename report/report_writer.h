// The cross-reference report.
#pragma once

void WriteReport();
