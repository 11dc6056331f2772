#pragma once

#include "paradox/PxFailure.h"
#include "storage/TableDefinition.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringDecoder>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <functional>
#include <memory>

class QFileInfo;

// Reads one Paradox table of the earlier program with pxlib and writes its records to out, one
// line each after a line saying the table, in the form RowFormat.h describes. A table that cannot
// be read throws a PxFailure with the reason for the user.
class PxTableReader
{
public:
    PxTableReader(const QString &file, QFile &out);
    ~PxTableReader();

    void run();
    void write(const QJsonDocument &line);

private:
    struct PxDocDeleter
    {
        void operator()(pxdoc_t *doc) const { PX_delete(doc); }
    };

    void open();
    void openMemos(const QFileInfo &table);
    QString text(const char *bytes, int size);
    QJsonArray values(char *record, int recno);
    QJsonValue value(const FieldDef &def, const pxfield_t &field, char *data, int recno);
    QJsonValue memo(char *data, int length, const std::function<PxFailure()> &damaged);

    QString m_file;
    QFile &m_out;
    bool m_pxFailed = false;
    std::FILE *m_table = nullptr;
    std::FILE *m_memo = nullptr;
    qint64 m_memoSize = 0;
    std::unique_ptr<pxdoc_t, PxDocDeleter> m_doc;
    const TableDefinition *m_definition = nullptr;
    QList<pxfield_t> m_fields;
    int m_codePage = 0;
    QStringDecoder m_decoder;
    int m_recordSize = 0;
    int m_count = 0;
};
