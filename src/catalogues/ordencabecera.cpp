/*
 * Sorts a grid by the header column under the mouse, and flips the direction flag on each header
 * click.
 */
#include "ordencabecera.h"

#include "flexgrid.h"

bool OrdenCabecera::clic(FlexGrid *grid)
{
    if (!grid || grid->FixedRows() == 0 || grid->MouseRow() != 0 || grid->MouseCol() < 0)
        return false;
    grid->setCol(grid->MouseCol());
    grid->sortByColumn(grid->Col(), !m_flag);
    m_flag = !m_flag;
    return true;
}
