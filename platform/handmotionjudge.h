// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Whether the pointer has gone far enough by hand to count as the user taking the mouse back:
// a tremor of the hand or a knock on the table moves it a pixel or two, a hand that means it
// more. The hand's travel counts from where synthetic input left the pointer once the hand had
// rested; while the hand keeps moving, synthetic moves among its own do not start the count
// again, so a hand moving slowly over a run clicking fast is seen too.
class HandMotionJudge
{
public:
    static constexpr int limit = 8;            // pixels, in either direction or across
    static constexpr std::uint32_t rest = 100; // ms without a move of the hand

    HandMotionJudge(int x, int y) : anchorX(x), anchorY(y) {}

    // Times are the system's milliseconds, which may wrap around.
    // Synthetic input, with no hand among it, left the pointer at (x, y) at `time`.
    void synthetic(int x, int y, std::uint32_t time);
    // The hand alone moved the pointer to (x, y) at `time`.
    bool hand(int x, int y, std::uint32_t time);
    // The hand moved the pointer by (dx, dy) among synthetic moves, which left it at (x, y); the
    // latest of those at `syntheticTime`, the hand's latest move at `time`.
    bool handAmongSynthetic(double dx, double dy, int x, int y, std::uint32_t syntheticTime,
                            std::uint32_t time);
    // Each gives true for the first move that takes the hand beyond the limit, which stops the
    // runs, and never again.

private:
    bool travelled(double dx, double dy, std::uint32_t time);

    int anchorX;
    int anchorY;
    double travelX = 0; // the hand's, since it last rested
    double travelY = 0;
    bool handSeen = false;
    std::uint32_t handTime = 0;
    bool moved = false;
};
