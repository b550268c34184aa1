// SPDX-License-Identifier: MIT
#pragma once

#include <QHeaderView>

class QTableView;

// The point table's column titles. The toolkit sizes a header's sections by their text in bold,
// as it draws a selection's columns bold; these columns stretch to the table's width, and the
// bold text stands as high as the plain, so measuring with the plain font gives the same header
// without loading the bold fonts (for Chinese titles, a second large font file) before the window
// can be shown. They load at the first selection, which draws a title bold.
class ColumnHeader : public QHeaderView
{
    Q_OBJECT

public:
    // Takes the place of the table's own column header, keeping how that one behaves, and
    // stretches the columns to the table's width.
    static void replace(QTableView *table);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    explicit ColumnHeader(QWidget *parent);
};
