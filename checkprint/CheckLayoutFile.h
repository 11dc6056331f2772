#pragma once

#include "checkprint/CheckLayout.h"

#include <QMap>
#include <QString>

// The check layouts kept in "LayoutsCheque.json" in the database directory: one layout serving
// every bank, and layouts of their own for the banks whose forms differ, by bank code.
//
// The file is written whole to a temporary file that then replaces it, so a crash leaves either
// the old or the new file. A damaged file is reported once, the standard layout serves instead,
// and the file stays as it is until layouts are saved again, when it is first moved aside under a
// free name ending in ".danificado".
class CheckLayoutFile
{
public:
    static QString path();

    // Reads the file; a missing file means the standard layout for every bank. A damaged file is
    // reported in the application's error box. False when the file was damaged.
    bool load();
    // Writes the file; a failure is reported in the application's error box.
    bool save();

    // The layout for a bank code: the bank's own, else the one for every bank.
    CheckLayout layoutFor(int bankCode) const;
    bool hasOwnLayout(int bankCode) const { return m_banks.contains(bankCode); }
    void setCommonLayout(const CheckLayout &layout) { m_common = layout; }
    void setOwnLayout(int bankCode, const CheckLayout &layout) { m_banks.insert(bankCode, layout); }
    void removeOwnLayout(int bankCode) { m_banks.remove(bankCode); }

private:
    bool read(QString *error);
    bool moveDamagedAside();

    CheckLayout m_common = CheckLayout::standard();
    QMap<int, CheckLayout> m_banks;
    bool m_damaged = false;
};
