#pragma once

#include "reports/UnitRltBanco.h"
#include "reports/UnitRltChEmitido.h"
#include "reports/UnitRltChRecebido.h"

#include <QString>

#include <memory>

// The listing of a table by its short name: "Banco", "ChEmitido" or "ChRecebido".
inline std::unique_ptr<Report> makeReport(const QString &name)
{
    if (name == "Banco")
        return std::make_unique<TRltBanco>();
    if (name == "ChEmitido")
        return std::make_unique<TRltChEmitido>();
    return std::make_unique<TRltChRecebido>();
}
