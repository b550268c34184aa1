// SPDX-License-Identifier: MIT
#include "activity.h"

#include <optional>

namespace {

struct Words
{
    const char *text;
    std::optional<Hotkey> key; // that ends what holds the request back: %1 in `text`
};

} // namespace

QString ActivityRefusals::refusal(Request request) const
{
    struct Refusal
    {
        Request request;
        Activity activity;
        Words words;
    };
    // A run's clicks would be recorded as the user's, or land on the overlay, which covers every
    // monitor; a run moves the pointer and clicks all over the overlay.
    static const Refusal refusals[] = {
        {Request::Record,
         Activity::Running,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在点击，不能录制：请先停止%1。"),
          Hotkey::StopRuns}},
        {Request::Record,
         Activity::AskingPermission,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在请求点击权限，不能录制：请先停止%1。"),
          Hotkey::StopRuns}},
        {Request::Record,
         Activity::Picking,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在取点，不能录制：请先按 Esc 结束取点。"),
          std::nullopt}},
        {Request::Pick,
         Activity::Running,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在点击，不能取点：请先停止%1。"),
          Hotkey::StopRuns}},
        {Request::Pick,
         Activity::AskingPermission,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在请求点击权限，不能取点：请先停止%1。"),
          Hotkey::StopRuns}},
        {Request::Pick,
         Activity::Recording,
         {QT_TRANSLATE_NOOP("ActivityRefusals", "正在录制，不能取点：请先结束录制%1。"),
          Hotkey::Record}},
    };
    const Activity now = control.current();
    for (const Refusal &refusal : refusals) {
        if (refusal.request == request && refusal.activity == now)
            return withKey(refusal.words.text, refusal.words.key);
    }
    return {};
}

QString ActivityRefusals::startRefusal(RunControl::Refusal refusal) const
{
    switch (refusal) {
    case RunControl::Refusal::Recording:
        return withKey(
            QT_TRANSLATE_NOOP("ActivityRefusals", "正在录制，不能启动：请先结束录制%1。"),
            Hotkey::Record);
    case RunControl::Refusal::Picking:
        return withKey(
            QT_TRANSLATE_NOOP("ActivityRefusals", "正在取点，不能启动：请先按 Esc 结束取点。"),
            std::nullopt);
    case RunControl::Refusal::PointerRunGoing:
        return withKey(
            QT_TRANSLATE_NOOP("ActivityRefusals",
                              "已在点击：在指针处再启动只会在同一处重复点击，请先停止%1。"),
            Hotkey::StopRuns);
    case RunControl::Refusal::None:
        break;
    }
    return {};
}

QString ActivityRefusals::withKey(const char *text, std::optional<Hotkey> key) const
{
    if (!key)
        return tr(text);
    const QString name = workingKey(hotkeys, *key);
    return tr(text).arg(name.isEmpty() ? QString() : tr("（%1）").arg(name));
}
