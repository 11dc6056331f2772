#pragma once

#include "checkprint/CheckLayout.h"
#include "storage/Store.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The check layouts kept in "LayoutsCheque.json" in the database directory (or as a document of
// that name on the server): one layout serving every bank, and layouts of their own for the banks
// whose forms differ, by bank code.
//
// The file is written whole to a temporary file that replaces it only once every byte of it is
// written and flushed, so a crash or a full disk leaves the old file whole. In a damaged file
// what cannot be read is refused and the standard values serve instead; the file stays as it is
// until layouts are saved again, when it is first moved aside under a free name ending in
// ".danificado".
class CheckLayoutFile
{
public:
    explicit CheckLayoutFile(const Store &store = Store::current());

    // The file in the data folder.
    static QString path();

    // Reads the file; a missing file means the standard layout for every bank. False when the
    // file is damaged, with what was refused and what serves instead in error, for the window to
    // show.
    bool load(QString *error);
    // Writes the file; false when it could not, with why in error.
    bool save(QString *error);

    // The layout for a bank code: the bank's own, else the one for every bank.
    CheckLayout layoutFor(int bankCode) const;
    bool hasOwnLayout(int bankCode) const { return m_banks.contains(bankCode); }
    void setCommonLayout(const CheckLayout &layout) { m_common = layout; }
    void setOwnLayout(int bankCode, const CheckLayout &layout) { m_banks.insert(bankCode, layout); }
    void removeOwnLayout(int bankCode) { m_banks.remove(bankCode); }

private:
    // Appends to refused what cannot be read; false when the file cannot be read at all.
    bool read(QStringList *refused);
    bool moveDamagedAside(QString *error);
    // The file's or the document's contents; nothing when there is none, or when it could not
    // be read (then with why in refused).
    std::optional<QByteArray> contents(QStringList *refused) const;

    Store m_store;

    CheckLayout m_common = CheckLayout::standard();
    QMap<int, CheckLayout> m_banks;
    bool m_damaged = false;
};
