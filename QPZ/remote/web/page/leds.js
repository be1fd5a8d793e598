// The LED matrix as the page draws it: 18 x 8 round cells, lit from the live view's column
// bytes. The live display and the movie previews share it.

export const COLUMNS = 18;
export const ROWS = 8;

// Fills the container with the cells, row by row; returns them for drawColumns.
export function buildLeds(container) {
  const cells = [];
  for (let row = 1; row <= ROWS; row++) {
    for (let column = 1; column <= COLUMNS; column++) {
      const cell = document.createElement("div");
      cell.className = "led";
      cell.dataset.column = column;
      cell.dataset.row = row;
      container.appendChild(cell);
      cells.push(cell);
    }
  }
  return cells;
}

// 18 bytes, one per column; row 1 is bit 7, row 8 bit 0.
export function drawColumns(cells, bytes) {
  if (bytes.length !== COLUMNS) return;
  for (let row = 1; row <= ROWS; row++) {
    const bit = 1 << (8 - row);
    for (let column = 1; column <= COLUMNS; column++) {
      cells[(row - 1) * COLUMNS + column - 1].classList.toggle("on", (bytes[column - 1] & bit) !== 0);
    }
  }
}
