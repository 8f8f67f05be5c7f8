/*
 * Sorts a grid by the clicked header column, with a caller-kept flag that alternates each sort's
 * direction.
 */
#include "headersort.h"

#include "flexgrid.h"

bool sortByHeader(FlexGrid *grid, bool &flag)
{
    if (!grid || grid->FixedRows() == 0 || grid->MouseRow() != 0 || grid->MouseCol() < 0)
        return false;
    grid->setCol(grid->MouseCol());
    grid->sortByColumn(grid->Col(), !flag);
    flag = !flag;
    return true;
}

bool HeaderSort::click(FlexGrid *grid)
{
    return sortByHeader(grid, m_flag);
}
