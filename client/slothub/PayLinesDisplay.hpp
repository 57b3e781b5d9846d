// The pay-line display on the slot scene's object "linesWrapperEffects", as the win presentation
// of "SlotUI" drives it (the slot scene's line wrapper component implements it; the slot screen
// finds it with getComponent<PayLinesDisplay>() on that object).
//
// Cell marks, per reel and row (row 0 at the top): -1 no change, 1 show the marker, 2 hide it.
#pragma once

#include <cstdint>
#include <vector>

class PayLinesDisplay {
 public:
  using Grid = std::vector<std::vector<std::int32_t>>;

  virtual ~PayLinesDisplay() = default;

  // The marks the cell markers follow (linesAnimation).
  virtual const Grid& linesGrid() const = 0;
  virtual void setLinesGrid(Grid grid) = 0;
  virtual void setShowLines(bool on) = 0;   // showLines: a line is being shown
  virtual void setClearLines(bool on) = 0;  // clearLines: hide every marker
  // Every mark back to -1 (resetLines).
  virtual void resetLines() = 0;
};
