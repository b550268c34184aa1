// SPDX-License-Identifier: MIT
#include "columnheader.h"

#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

ColumnHeader::ColumnHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionResizeMode(QHeaderView::Stretch);
}

void ColumnHeader::replace(QTableView *table)
{
    const QHeaderView *own = table->horizontalHeader();
    auto *header = new ColumnHeader(table);
    header->setSectionsClickable(own->sectionsClickable());
    header->setHighlightSections(own->highlightSections());
    header->setDefaultAlignment(own->defaultAlignment());
    table->setHorizontalHeader(header); // deletes the table's own
}

QSize ColumnHeader::sectionSizeFromContents(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
