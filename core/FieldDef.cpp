/*
 * Picks a column's default width by field type; only String falls back on size.
 */
#include "core/FieldDef.h"

int FieldDef::displayWidth() const
{
    switch (type) {
    case Type::Integer:
        return 11;
    case Type::Date:
        return 10;
    case Type::Currency:
        return 15;
    case Type::Memo:
        return 10;
    case Type::String:
        break;
    }
    return size;
}
