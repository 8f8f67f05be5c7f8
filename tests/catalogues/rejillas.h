// What the window tests of the catalogues do with a grid as a user would: click a row, click a header, read a
// column.
#pragma once

#include "flexgrid.h"

#include <QHeaderView>
#include <QStringList>
#include <QTest>

namespace rejillas {

inline QPoint celda(FlexGrid *grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
}

// A user's click on a row (the column must be visible).
inline void pulsarFila(FlexGrid *grid, int row, int col)
{
    grid->scrollTo(grid->model()->index(row - grid->FixedRows(), col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda(grid, row, col));
}

inline void dobleClic(FlexGrid *grid, int row, int col)
{
    grid->scrollTo(grid->model()->index(row - grid->FixedRows(), col));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celda(grid, row, col));
}

inline void pulsarCabecera(FlexGrid *grid, int col)
{
    QHeaderView *h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

// The texts of a column from a first row on.
inline QStringList columna(FlexGrid *grid, int col, int desde)
{
    QStringList out;
    for (int r = desde; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, col);
    return out;
}

}  // namespace rejillas
