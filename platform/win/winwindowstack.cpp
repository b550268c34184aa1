// SPDX-License-Identifier: MIT
#include "platform/windowstack.h"

#include <windows.h>

#include <algorithm>

namespace {

// Compares top-level windows: a child control under the point counts as the window that holds it.
class WinWindowStack final : public WindowStack
{
public:
    bool showsAt(const std::vector<std::uint64_t> &windows, int x, int y) override
    {
        const HWND top = GetAncestor(WindowFromPoint(POINT{x, y}), GA_ROOT);
        // With no window there, `top` is null and would equal the null root of a stale handle.
        return top && std::any_of(windows.cbegin(), windows.cend(), [top](std::uint64_t window) {
                   return GetAncestor(reinterpret_cast<HWND>(std::uintptr_t(window)), GA_ROOT) ==
                          top;
               });
    }
};

} // namespace

std::unique_ptr<WindowStack> openWindowStack()
{
    return std::make_unique<WinWindowStack>();
}
