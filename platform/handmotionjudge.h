// SPDX-License-Identifier: MIT
#pragma once

// Whether the pointer has gone far enough by hand to count as the user taking the mouse back:
// a tremor of the hand or a table knock moves it a pixel or two, a hand that means it more.
class HandMotionJudge
{
public:
    static constexpr int limit = 8; // pixels, in either direction or across

    HandMotionJudge(int x, int y) : anchorX(x), anchorY(y) {}

    // Synthetic input left the pointer at (x, y): the hand is measured from here on.
    void synthetic(int x, int y);
    // The hand moved the pointer to (x, y); true for its first move beyond the limit, which
    // stops the runs, and never again.
    bool hand(int x, int y);

private:
    int anchorX;
    int anchorY;
    bool moved = false;
};
