#pragma once

#include "storage/TableDefinition.h"

#include <QStringDecoder>
#include <QStringList>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

// How the fields of a Paradox table of the earlier program match the fields of ours.
class PxLayout
{
public:
    // A memo field keeps this many bytes of its own beside the part in the record.
    static constexpr int MemoPointer = 10;

    // The table of ours whose fields the Paradox table has, by name and in order; throws a
    // PxFailure with the reason it is none of them otherwise.
    static const TableDefinition &identify(const QStringList &names,
                                           const QList<pxfield_t> &fields);
    // The decoder of a table's code page; not valid for a code page that is not known.
    static QStringDecoder decoderFor(int codePage);
};
