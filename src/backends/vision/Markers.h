#pragma once
// The coded markers of EngineLab: the 36-bit family with minimum Hamming distance 11 (587
// codes). Part n is marker id n. A printed marker is its 8x8-cell code (a black border cell
// around 6x6 data cells) inside a white margin of `marginCells` cells; two cells keep detection
// reliable (with one, a detector misses many markers).

#include "backends/vision/Vision.h"

namespace el::vision {

constexpr int kMarkerCodeCells = 8;    // black border included
constexpr int kMarkerMarginCells = 2;  // white margin printed around the code

int markerIdCount();  // number of distinct ids (0 .. count - 1)

// Grey image of marker `id`, `pixelsPerCell` pixels a cell, with `marginCells` white cells
// around the code. Empty when the id is out of range.
Image markerImage(int id, int pixelsPerCell, int marginCells = kMarkerMarginCells);

// The 8x8 cells of the code, row by row from the top: true is black.
bool markerCell(int id, int row, int col);

}  // namespace el::vision
