/*
 * Sorts a grid by the header column clicked, passing the opposite of the flag and then flipping
 * it, so each click reverses.
 */
#include "ordencabecera.h"

#include "flexgrid.h"

bool ordenarPorCabecera(FlexGrid *grid, bool &bandera)
{
    if (!grid || grid->FixedRows() == 0 || grid->MouseRow() != 0 || grid->MouseCol() < 0)
        return false;
    grid->setCol(grid->MouseCol());
    grid->sortByColumn(grid->Col(), !bandera);
    bandera = !bandera;
    return true;
}

bool OrdenCabecera::clic(FlexGrid *grid)
{
    return ordenarPorCabecera(grid, m_flag);
}
