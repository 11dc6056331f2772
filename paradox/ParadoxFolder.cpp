/*
 * Finds the files of a folder that can be Paradox tables, has them read, and decides at program
 * start whether to offer their import. Everything rests on the header test: candidates() widens it
 * with the file suffix, while holdsTables() uses it alone, so a damaged *.DB file is read but does
 * not cause the offer.
 */
#include "paradox/ParadoxFolder.h"

#include "paradox/ParadoxReader.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <future>
#include <vector>

namespace {

// The fixed part of a Paradox table's header, as far as it is checked here.
constexpr int HeaderStart = 0x58;
constexpr int FileVersionAt = 0x39;

} // namespace

bool ParadoxFolder::looksLikeTable(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = in.read(HeaderStart);
    // A file of 87 bytes or fewer stops here, which keeps the fixed offsets used below, the
    // highest being 0x39, within the bytes read.
    if (head.size() < HeaderStart)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const int recordSize = qFromLittleEndian<quint16>(bytes);
    const int headerSize = qFromLittleEndian<quint16>(bytes + 2);
    const int fileType = bytes[4];
    const int maxTableSize = bytes[5];
    const int fieldCount = qFromLittleEndian<quint16>(bytes + 0x21);
    const int version = bytes[FileVersionAt];
    // The last test refuses a file cut off inside its own header: one that states 2048 header
    // bytes but holds 2000 is no table.
    return recordSize > 0 && headerSize >= HeaderStart && (fileType == 0 || fileType == 2) &&
           maxTableSize >= 1 && maxTableSize <= 32 && fieldCount > 0 && version >= 3 &&
           version <= 15 && in.size() >= headerSize;
}

QStringList ParadoxFolder::candidates(const QString &dir)
{
    QStringList files;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 ||
            looksLikeTable(entry.filePath()))
            files << entry.filePath();
    }
    return files;
}

bool ParadoxFolder::holdsTables(const QString &dir)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (looksLikeTable(entry.filePath()))
            return true;
    }
    return false;
}

QList<ParadoxTable> ParadoxFolder::read(const QString &dir)
{
    // The tables are read at once, a few at a time, each by its own reader process.
    const QStringList files = candidates(dir);
    // At least 1, since a step of 0 would never end the loop. With 8 threads, 20 files go in
    // batches of 8, 8 and 4.
    const int atOnce = qMax(1, QThread::idealThreadCount());
    QList<ParadoxTable> tables;
    for (qsizetype first = 0; first < files.size(); first += atOnce) {
        std::vector<std::future<ParadoxTable>> reads;
        for (qsizetype i = first; i < qMin(files.size(), first + atOnce); ++i)
            reads.push_back(std::async(std::launch::async, ParadoxReader::read, files.at(i)));
        // Taken in the order they were started, so the tables keep the order of candidates()
        // whichever reader ends first.
        for (std::future<ParadoxTable> &read : reads)
            tables << read.get();
    }
    return tables;
}

ParadoxFolder::Start ParadoxFolder::firstStart(const QString &fixedDir, const QString &perUserDir)
{
    const DatabaseDirectory::Choice choice = DatabaseDirectory::choose(
        DatabaseDirectory::inspect(fixedDir), DatabaseDirectory::inspect(perUserDir));
    // The fixed directory is searched only when the user is to be told anyway.
    return {choice, choice.tellUser && holdsTables(fixedDir)};
}
