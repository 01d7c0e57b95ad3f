// How the sources were read: as the classic compilers read them (names in
// upper case, compared byte for byte) or as today's do (names compared
// without regard to case, shown as first written). The store keeps the
// names of either; the scan does the reading, the report orders by it.
#pragma once

enum class Reading { classic, modern };
