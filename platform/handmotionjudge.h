// SPDX-License-Identifier: MIT
#pragma once

// Whether the pointer has gone far enough by hand to count as the user taking the mouse back:
// a tremor of the hand or a knock on the table moves it a pixel or two, a hand that means it
// more. The hand's travel counts from where synthetic input last left the pointer, and goes on
// counting while the hand keeps moving among synthetic moves.
class HandMotionJudge
{
public:
    static constexpr int limit = 8; // pixels, in either direction or across

    HandMotionJudge(int x, int y) : anchorX(x), anchorY(y) {}

    // Synthetic input, with no hand among it, left the pointer at (x, y).
    void synthetic(int x, int y);
    // The hand alone moved the pointer to (x, y).
    bool hand(int x, int y);
    // The hand moved the pointer by (dx, dy) among synthetic moves, which left it at (x, y).
    bool handAmongSynthetic(double dx, double dy, int x, int y);
    // Each gives true for the first move that takes the hand beyond the limit, which stops the
    // runs, and never again.

private:
    bool travelled(double dx, double dy);

    int anchorX;
    int anchorY;
    double travelX = 0; // the hand's, since synthetic input alone last moved the pointer
    double travelY = 0;
    bool moved = false;
};
