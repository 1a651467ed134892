#pragma once

#include "formats/point_file_reader.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QDialogButtonBox;

namespace kvadrel::ui {

// Which columns of a CSV Open reads its points from, when the header names
// none it can read or more than one way to read them: a list of the
// header's titles for each of X (the easting or the longitude), Y (the
// northing or the latitude), the height and the name, "(нет)" for none. OK
// needs X and Y.
class CsvColumnsDialog final : public QDialog
{
    Q_OBJECT

public:
    // `proposed`: the titles chosen at first (those the header was read by).
    CsvColumnsDialog(const QStringList &titles, const CsvColumns &proposed, QWidget *parent);

    CsvColumns columns() const;
    QComboBox *list(CsvRole role) const { return lists_[std::size_t(role)]; }

private:
    void allowOk();

    std::array<QComboBox *, 4> lists_{}; // by CsvRole
    QDialogButtonBox *buttons_ = nullptr;
};

// Asks; the columns chosen, or empty when cancelled.
std::optional<CsvColumns> AskCsvColumns(QWidget *parent, const QStringList &titles, const CsvColumns &proposed);

} // namespace kvadrel::ui
