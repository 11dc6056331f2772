#pragma once

#include <QString>

// The table the issued-check window keeps its checks in, for the suites of that window.
namespace ChEmitidoTable {

inline const QString Table = QStringLiteral("TblChEmitido.db");

} // namespace ChEmitidoTable
