<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>ActivityRefusals</name>
    <message>
        <source>正在取点，不能启动：请先按 Esc 结束取点。</source>
        <translation>Picking spots, cannot start: end picking with Esc first.</translation>
    </message>
    <message>
        <source>正在取点，不能录制：请先按 Esc 结束取点。</source>
        <translation>Picking spots, so no recording: end picking with Esc first.</translation>
    </message>
    <message>
        <source>正在录制，不能启动：请先结束录制%1。</source>
        <translation>Recording, so no start: end the recording first%1.</translation>
    </message>
    <message>
        <source>正在点击，不能录制：请先停止%1。</source>
        <translation>Clicking, so no recording: stop first%1.</translation>
    </message>
    <message>
        <source>正在请求点击权限，不能录制：请先停止%1。</source>
        <translation>Asking for permission to click, so no recording: stop first%1.</translation>
    </message>
    <message>
        <source>正在点击，不能取点：请先停止%1。</source>
        <translation>Clicking, cannot pick spots: stop first%1.</translation>
    </message>
    <message>
        <source>正在请求点击权限，不能取点：请先停止%1。</source>
        <translation>Asking for permission to click, cannot pick spots: stop first%1.</translation>
    </message>
    <message>
        <source>正在录制，不能取点：请先结束录制%1。</source>
        <translation>Recording, cannot pick spots: end the recording first%1.</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>已在点击：在指针处再启动只会在同一处重复点击，请先停止%1。</source>
        <translation>A run is clicking: another run at the pointer would only click the same spot again. Stop first%1.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>不开窗口重放 FILE，然后打印做了什么。</source>
        <translation>Replay FILE without a window, then print what was done.</translation>
    </message>
    <message>
        <source>停止正在运行的连点器的每个运行，然后退出。</source>
        <translation>Stop every run of the clicker that is running, and exit.</translation>
    </message>
    <message>
        <source>在正在运行的连点器的窗口中开始取点，然后退出。</source>
        <translation>Start picking a spot in the window of the clicker that is running, and exit.</translation>
    </message>
    <message>
        <source>正在运行的连点器没在点击时启动它，在点击时停止它，然后退出。</source>
        <translation>Start the clicker that is running when it does not click, stop it when it does, and exit.</translation>
    </message>
    <message>
        <source>把列表走完 N 遍后结束。</source>
        <translation>End after N passes over the list.</translation>
    </message>
    <message>
        <source>DURATION 后结束：数字加 ms、s、m 或 h（30s、1.5m；只有数字时为秒）。</source>
        <translation>End after DURATION: a number with ms, s, m or h (30s, 1.5m; seconds when bare).</translation>
    </message>
    <message>
        <source>用 BUTTON 点击：left（左键，默认）、right（右键）或 middle（中键）。</source>
        <translation>Click with BUTTON: left (default), right or middle.</translation>
    </message>
    <message>
        <source>在每个点双击。</source>
        <translation>Double-click at each point.</translation>
    </message>
    <message>
        <source>按住按键 MS 毫秒（默认 0）。</source>
        <translation>Hold the button down MS milliseconds (default 0).</translation>
    </message>
    <message>
        <source>每个延时在正负 J 毫秒内随机变化。</source>
        <translation>Vary each delay at random within plus or minus J milliseconds.</translation>
    </message>
    <message>
        <source>在每个点 R 像素以内随机点击。</source>
        <translation>Click at random within R pixels of each point.</translation>
    </message>
    <message>
        <source>用 S 作为随机变化的种子，以便完全重复一次运行。</source>
        <translation>Seed the variation with S, to repeat a run exactly.</translation>
    </message>
    <message>
        <source>每次都在指针所在处点击，使用列表的延时。</source>
        <translation>Click wherever the pointer is at each click, with the list&apos;s delays.</translation>
    </message>
    <message>
        <source>用 LANGUAGE 显示窗口和命令行的文字：zh（中文）或 en（英文）；否则用系统的语言。</source>
        <translation>Speak LANGUAGE in the window and on the command line: zh (Chinese) or en (English); the system&apos;s otherwise.</translation>
    </message>
    <message>
        <source>按点的列表重放鼠标点击。
不带 --play 时显示窗口，给出 FILE 时导入它。
--stop、--toggle 和 --capture 作用于已在运行的连点器，供桌面的快捷键使用。</source>
        <translation>Replays mouse clicks from a list of points.
Without --play, shows the window, with FILE imported when one is given.
--stop, --toggle and --capture reach the clicker already running, for a desktop&apos;s shortcut keys.</translation>
    </message>
    <message>
        <source>点文件：每行一个 x,y,延时,备注。</source>
        <translation>A point file: one x,y,delay,note a line.</translation>
    </message>
    <message>
        <source>--%1 不能与其他参数同用</source>
        <translation>--%1 goes alone</translation>
    </message>
    <message>
        <source>--lang 取 zh 或 en，不是“%1”</source>
        <translation>--lang takes zh or en, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>最多一个 FILE，不是 %1 个</source>
        <translation>one FILE at most, not %1</translation>
    </message>
    <message>
        <source>--%1 只用于 --play</source>
        <translation>--%1 is for --play</translation>
    </message>
    <message>
        <source>--play 需要一个要重放的 FILE</source>
        <translation>--play needs a FILE to play</translation>
    </message>
    <message>
        <source>--rounds 取 1 或更大的整数，不是“%1”</source>
        <translation>--rounds takes a whole number of 1 or more, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--duration 取大于 0 的时间，如 500ms、30s、2m 或 1h，不是“%1”</source>
        <translation>--duration takes a time above 0 such as 500ms, 30s, 2m or 1h, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--button 取 left、right 或 middle，不是“%1”</source>
        <translation>--button takes left, right or middle, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>milliseconds</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>--%1 取 0 或更大的整数（%2），不是“%3”</source>
        <translation>--%1 takes a whole number of %2, 0 or more, not &apos;%3&apos;</translation>
    </message>
    <message>
        <source>--hold 取 0 或更大的毫秒数，不是“%1”</source>
        <translation>--hold takes a whole number of milliseconds, 0 or more, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--seed 取 0 到 %1 的整数，不是“%2”</source>
        <translation>--seed takes a whole number from 0 to %1, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>无法发送鼠标输入：%1</source>
        <translation>Cannot send mouse input: %1</translation>
    </message>
    <message>
        <source>clicker：%1
请试试“clicker --help”。</source>
        <translation>clicker: %1
Try &apos;clicker --help&apos;.</translation>
    </message>
    <message>
        <source>clicker：无法读取 %1：%2</source>
        <translation>clicker: cannot read %1: %2</translation>
    </message>
    <message>
        <source>clicker：%1 不是点文件：没有一行含有四个字段 x,y,延时,备注</source>
        <translation>clicker: %1 is not a point file: no line has the four fields x,y,delay,note</translation>
    </message>
    <message>
        <source>clicker：无法重放 %1：第 %2 行不是点（%3）：x、y 或延时不是整数，或者不足四个字段</source>
        <translation>clicker: cannot play %1: line %2 holds no point (%3): x, y or the delay is not a whole number, or there are fewer than four fields</translation>
    </message>
    <message>
        <source>clicker：%1 中没有点</source>
        <translation>clicker: %1 has no points</translation>
    </message>
    <message>
        <source>clicker：无法发送鼠标输入：%1</source>
        <translation>clicker: cannot send mouse input: %1</translation>
    </message>
    <message>
        <source>clicker：无法点击：%1</source>
        <translation>clicker: cannot click: %1</translation>
    </message>
    <message>
        <source>clicker：没有正在运行的连点器可以停止</source>
        <translation>clicker: no running clicker to stop</translation>
    </message>
    <message>
        <source>clicker：正在运行的连点器无法停止：%1</source>
        <translation>clicker: the running clicker cannot stop: %1</translation>
    </message>
    <message>
        <source>clicker：没有正在运行的连点器可以启动或停止</source>
        <translation>clicker: no running clicker to start or stop</translation>
    </message>
    <message>
        <source>clicker：正在运行的连点器无法启动或停止：%1</source>
        <translation>clicker: the running clicker cannot start or stop: %1</translation>
    </message>
    <message>
        <source>clicker：没有正在运行的连点器可以在其中取点</source>
        <translation>clicker: no running clicker to pick a spot in</translation>
    </message>
    <message>
        <source>clicker：正在运行的连点器无法取点：%1</source>
        <translation>clicker: the running clicker cannot pick a spot: %1</translation>
    </message>
    <message>
        <source>clicker：没有运行时目录（XDG_RUNTIME_DIR），找不到正在运行的连点器</source>
        <translation>clicker: no runtime directory (XDG_RUNTIME_DIR) to find the running clicker in</translation>
    </message>
    <message>
        <source>clicker：无法连到 %1 处正在运行的连点器：%2</source>
        <translation>clicker: cannot reach the running clicker at %1: %2</translation>
    </message>
    <message>
        <source>clicker：%1 处的连点器没有回答</source>
        <translation>clicker: the clicker at %1 did not answer</translation>
    </message>
    <message>
        <source>clicker：没有运行时目录（XDG_RUNTIME_DIR）：clicker --stop 和 --capture 无法作用于这一个</source>
        <translation>clicker: no runtime directory (XDG_RUNTIME_DIR): clicker --stop and --capture cannot reach this one</translation>
    </message>
    <message>
        <source>clicker：另一个连点器正在运行：clicker --stop 经由它作用于这一个，--toggle 和 --capture 作用于持有热键的窗口</source>
        <translation>clicker: another clicker is running: clicker --stop reaches this one through it, --toggle and --capture the window with the keys</translation>
    </message>
    <message>
        <source>clicker：clicker --stop 和 --capture 无法作用于这一个：%1</source>
        <translation>clicker: clicker --stop and --capture cannot reach this one: %1</translation>
    </message>
    <message>
        <source>亲手移动鼠标几个像素以上时结束重放。</source>
        <translation>End the play when you move the mouse yourself, a few pixels or more.</translation>
    </message>
    <message>
        <source>clicker：无法在亲手移动鼠标时停止：%1</source>
        <translation>clicker: cannot stop on move: %1</translation>
    </message>
    <message>
        <source>clicker：已停止：鼠标被亲手移动了</source>
        <translation>clicker: stopped: the mouse was moved by hand</translation>
    </message>
    <message>
        <source>clicker：clicker --stop 和 --capture 无法作用于这一个：应答它们的连点器时有时无</source>
        <translation>clicker: clicker --stop and --capture cannot reach this one: the clicker that answers them comes and goes</translation>
    </message>
    <message>
        <source>clicker：应答的连点器已结束：clicker --stop、--toggle 和 --capture 现在作用于这一个</source>
        <translation>clicker: the clicker that answered has ended: clicker --stop, --toggle and --capture reach this one now</translation>
    </message>
    <message>
        <source>clicker：%1 停止这次播放</source>
        <translation>clicker: %1 stops the play</translation>
    </message>
    <message>
        <source>clicker：%1 交给连点器窗口，它连同自己的运行一起停止这次播放</source>
        <translation>clicker: %1 goes to the clicker window, which stops the play with its own runs</translation>
    </message>
</context>
<context>
    <name>EditCellCommand</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
</context>
<context>
    <name>FileChoice</name>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>%1 已存在。
要替换它吗？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>*.txt;;所有文件 (*)</source>
        <translation>*.txt;;All files (*)</translation>
    </message>
</context>
<context>
    <name>HotkeyBinder</name>
    <message>
        <source>已用于“%1”</source>
        <translation>already bound to “%1”</translation>
    </message>
    <message>
        <source>此桌面在它的设置中绑定键</source>
        <translation>This desktop binds the keys, in its own settings</translation>
    </message>
</context>
<context>
    <name>HotkeyHints</name>
    <message>
        <source>
不可用的热键：</source>
        <translation>
Hotkeys not available: </translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>开始点击；在任何窗口中按 %1 停止</source>
        <translation>Start clicking; %1 stops it from any window</translation>
    </message>
    <message>
        <source>开始点击</source>
        <translation>Start clicking</translation>
    </message>
    <message>
        <source>停止所有点击（%1，在任何窗口中可用）</source>
        <translation>Stop all clicking (%1, from any window)</translation>
    </message>
    <message>
        <source>停止所有点击</source>
        <translation>Stop all clicking</translation>
    </message>
    <message>
        <source>添加输入的点；在任何窗口中按 %1 在屏幕上选取一个位置</source>
        <translation>Add the point entered; %1 in any window lets you pick a spot on the screen</translation>
    </message>
    <message>
        <source>添加输入的点；在任何窗口中按 %1 添加鼠标当前的位置</source>
        <translation>Add the point entered; %1 in any window adds where the mouse is</translation>
    </message>
    <message>
        <source>添加输入的点</source>
        <translation>Add the point entered</translation>
    </message>
    <message>
        <source>录制在其他窗口中的点击，连同点击之间的间隔；%1 开始或结束，在任何窗口中可用</source>
        <translation>Record clicks in other windows, with the time between them; %1 starts or ends it from any window</translation>
    </message>
    <message>
        <source>录制在其他窗口中的点击，连同点击之间的间隔</source>
        <translation>Record clicks in other windows, with the time between them</translation>
    </message>
    <message>
        <source>；%1 开始或停止</source>
        <translation>; %1 starts or stops</translation>
    </message>
</context>
<context>
    <name>HotkeyRefusal</name>
    <message>
        <source>；可在桌面的键盘设置中添加运行 `clicker --stop` 的快捷键代替</source>
        <translation>; add a shortcut in the desktop&apos;s keyboard settings that runs `clicker --stop` instead</translation>
    </message>
    <message>
        <source>；可在桌面的键盘设置中添加运行 `clicker --capture` 的快捷键代替</source>
        <translation>; add a shortcut in the desktop&apos;s keyboard settings that runs `clicker --capture` instead</translation>
    </message>
    <message>
        <source>已被另一个程序占用</source>
        <translation>taken by another program</translation>
    </message>
    <message>
        <source>已被本程序的另一个窗口占用</source>
        <translation>taken by another clicker window</translation>
    </message>
    <message>
        <source>热键不能用这个键</source>
        <translation>not a key hotkeys can use</translation>
    </message>
    <message>
        <source>此键盘上没有这个键</source>
        <translation>not on this keyboard</translation>
    </message>
    <message>
        <source>系统拒绝了：%1</source>
        <translation>the system refused it: %1</translation>
    </message>
    <message>
        <source>没有 X11 显示</source>
        <translation>no X11 display</translation>
    </message>
    <message>
        <source>正在等待桌面的答复</source>
        <translation>waiting for the desktop&apos;s answer</translation>
    </message>
    <message>
        <source>在 Wayland 上未绑定：桌面只绑定“停止”和“取当前位置”</source>
        <translation>not bound on Wayland, where the desktop binds only Stop and Capture</translation>
    </message>
    <message>
        <source>桌面未绑定</source>
        <translation>not bound by the desktop</translation>
    </message>
    <message>
        <source>桌面的设置中没有为它设置键</source>
        <translation>no key set for it in the desktop&apos;s settings</translation>
    </message>
    <message>
        <source>没有会话总线</source>
        <translation>no session bus</translation>
    </message>
    <message>
        <source>会话总线上没有桌面门户</source>
        <translation>no desktop portal on the session bus</translation>
    </message>
    <message>
        <source>此桌面不为程序绑定键（其门户没有全局快捷键）</source>
        <translation>this desktop binds no keys for programs (its portal has no global shortcuts)</translation>
    </message>
    <message>
        <source>桌面门户失败：%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>用户没有允许这个键</source>
        <translation>the user did not allow the key</translation>
    </message>
    <message>
        <source>桌面结束了快捷键会话</source>
        <translation>the desktop ended the shortcuts session</translation>
    </message>
</context>
<context>
    <name>ImportReport</name>
    <message>
        <source>%1 不是点文件：没有一行含有点的四个字段（x,y,延时,备注）。</source>
        <translation>%1 is not a point file: no line has the four fields of a point (x,y,delay,note).</translation>
    </message>
    <message numerus="yes">
        <source>%1 中有 %n 行不是完整的点：x、y 或延时不是整数，或者不足四个字段。不是整数的值读作 0，已在表格中标出。</source>
        <translation>
            <numerusform>%n line of %1 holds no complete point: x, y or the delay is not a whole number, or there are fewer than four fields. What is not a whole number reads as 0 and is marked in the table.</numerusform>
            <numerusform>%n lines of %1 hold no complete point: x, y or the delay is not a whole number, or there are fewer than four fields. What is not a whole number reads as 0 and is marked in the table.</numerusform>
        </translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>……还有 %n 行</source>
        <translation>
            <numerusform>… and %n more line</numerusform>
            <numerusform>… and %n more lines</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>KeyBindings</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>鼠标后退键</source>
        <translation>Mouse back button</translation>
    </message>
    <message>
        <source>鼠标前进键</source>
        <translation>Mouse forward button</translation>
    </message>
    <message>
        <source>开始/停止</source>
        <translation>Start/Stop</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>取当前位置</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
</context>
<context>
    <name>KeysDialog</name>
    <message>
        <source>热键</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>在任何窗口中都可用的键。选“按键”后按下要用的键，可带 Ctrl、Shift、Alt 等修饰键。</source>
        <translation>Keys that work whichever window has the focus. Choose “Key”, then press the key to use, with Ctrl, Shift, Alt or others if you like.</translation>
    </message>
    <message>
        <source>开始/停止</source>
        <translation>Start/Stop</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>鼠标后退键</source>
        <translation>Mouse back button</translation>
    </message>
    <message>
        <source>鼠标前进键</source>
        <translation>Mouse forward button</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>取当前位置</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>在此桌面上，任何窗口中都可用的键由桌面绑定。要更改，请打开桌面的设置：KDE Plasma 在“系统设置 → 键盘 → 快捷键”，GNOME 在“设置 → 键盘 → 键盘快捷键”。</source>
        <translation>On this desktop the desktop binds the keys that work whichever window has the focus. To change them, open the desktop’s settings: on KDE Plasma “System Settings → Keyboard → Shortcuts”, on GNOME “Settings → Keyboard → Keyboard Shortcuts”.</translation>
    </message>
    <message>
        <source>不可用：%1</source>
        <translation>not available: %1</translation>
    </message>
    <message>
        <source>未绑定</source>
        <translation>not bound</translation>
    </message>
    <message>
        <source>请按下要用的键</source>
        <translation>press the key to use</translation>
    </message>
    <message>
        <source>不能用 %1：热键不能用这个键</source>
        <translation>cannot use %1: hotkeys cannot use this key</translation>
    </message>
    <message>
        <source>不能用 %1：%2</source>
        <translation>cannot use %1: %2</translation>
    </message>
</context>
<context>
    <name>ListAutosave</name>
    <message>
        <source>无法保存列表到 %1：%2。</source>
        <translation>Cannot save the list to %1: %2. </translation>
    </message>
    <message>
        <source>用“导出”仍可把列表保存到别处。</source>
        <translation>Export can still save it elsewhere.</translation>
    </message>
    <message>
        <source>无法把上次的列表复制到 %1：%2。为保留它，列表没有保存到 %3。</source>
        <translation>Cannot copy the previous list to %1: %2. To keep that list, this one was not saved to %3. </translation>
    </message>
</context>
<context>
    <name>ListEditor</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>复制到下方</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Move</translation>
    </message>
</context>
<context>
    <name>PermissionNotice</name>
    <message>
        <source>正在请求点击权限，请在系统弹出的对话框中允许……</source>
        <translation>Asking for permission to click: allow it in the dialog the system shows…</translation>
    </message>
    <message>
        <source>未获得点击权限：%1。再按“启动”可重新请求。</source>
        <translation>No permission to click: %1. Press Start to ask again.</translation>
    </message>
</context>
<context>
    <name>PickOverlay</name>
    <message>
        <source>取点</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>单击要点击的位置，填入 x 和 y。Esc 或右键取消。</source>
        <translation>Click the spot to click; its x and y go into the fields. Esc or the right button cancels.</translation>
    </message>
    <message>
        <source>每次单击添加一个点，使用输入的延时和备注。Esc 或右键结束。</source>
        <translation>Each click adds a point, with the delay and note entered. Esc or the right button ends.</translation>
    </message>
</context>
<context>
    <name>PointCellDelegate</name>
    <message>
        <source>空白读作 0</source>
        <translation>Empty, so it reads as 0</translation>
    </message>
    <message>
        <source>“%1”不是整数（或超出范围），读作 0</source>
        <translation>“%1” is not a whole number (or is out of range), so it reads as 0</translation>
    </message>
    <message>
        <source>这个点的 x 坐标是 0。</source>
        <translation>this point’s x is 0.</translation>
    </message>
    <message>
        <source>这个点的 y 坐标是 0。</source>
        <translation>this point’s y is 0.</translation>
    </message>
    <message>
        <source>这个点点击后等待 0 毫秒。</source>
        <translation>this point waits 0 ms after its click.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>PortalMouse</name>
    <message>
        <source>桌面门户出错：%1</source>
        <translation>the desktop portal failed: %1</translation>
    </message>
    <message>
        <source>用户拒绝了远程控制请求</source>
        <translation>the request for remote control was refused</translation>
    </message>
    <message>
        <source>桌面门户未能建立远程控制会话</source>
        <translation>the desktop portal could not set up a remote control session</translation>
    </message>
    <message>
        <source>远程控制会话中没有指针设备</source>
        <translation>the remote control session has no pointer device</translation>
    </message>
    <message>
        <source>远程控制会话中没有显示器</source>
        <translation>the remote control session has no screen</translation>
    </message>
</context>
<context>
    <name>PortalShortcuts</name>
    <message>
        <source>停止所有点击</source>
        <translation>Stop all clicking</translation>
    </message>
    <message>
        <source>选取一个位置作为点击点</source>
        <translation>Pick a spot as a click point</translation>
    </message>
</context>
<context>
    <name>PositionReadOut</name>
    <message>
        <source>此处不可用</source>
        <translation>Not here</translation>
    </message>
</context>
<context>
    <name>RemainingText</name>
    <message numerus="yes">
        <source>%n 轮</source>
        <translation>
            <numerusform>%n round</numerusform>
            <numerusform>%n rounds</numerusform>
        </translation>
    </message>
    <message>
        <source>直到停止</source>
        <translation>Until stopped</translation>
    </message>
    <message>
        <source>剩余 %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>RunDisplay</name>
    <message>
        <source>未运行</source>
        <translation>Not running</translation>
    </message>
    <message>
        <source>已完成 %1 轮 · 已点击 %2 次</source>
        <translation>Rounds done: %1 · Clicks: %2</translation>
    </message>
    <message>
        <source>运行中 %1 个 · %2</source>
        <translation>Running (%1) · %2</translation>
    </message>
    <message>
        <source>已停止 · %1</source>
        <translation>Stopped · %1</translation>
    </message>
    <message>
        <source> · %1 次落在本程序窗口上，未点击</source>
        <translation> · %1 not clicked: on this program&apos;s window</translation>
    </message>
</context>
<context>
    <name>RunOptionsPanel</name>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>一次运行何时结束：直到按下停止，或点完设定的轮数，或到设定的时长</source>
        <translation>When a run ends: when Stop is pressed, after the set number of rounds, or after the set time</translation>
    </message>
    <message>
        <source>直到停止</source>
        <translation>Until stopped</translation>
    </message>
    <message>
        <source>按轮数</source>
        <translation>After rounds</translation>
    </message>
    <message>
        <source>按时长</source>
        <translation>After time</translation>
    </message>
    <message>
        <source>把列表从头到尾点完这么多轮后结束</source>
        <translation>End after clicking through the whole list this many times</translation>
    </message>
    <message>
        <source> 轮</source>
        <translation> rounds</translation>
    </message>
    <message>
        <source>运行这么多秒后结束，到时不再点击</source>
        <translation>End after this many seconds, with no click after that</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Button</translation>
    </message>
    <message>
        <source>点击用的鼠标按键</source>
        <translation>The mouse button to click with</translation>
    </message>
    <message>
        <source>左键</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右键</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>中键</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>每个点连点两下</source>
        <translation>Click twice at each point</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double</translation>
    </message>
    <message>
        <source>按下与松开之间按住的时间</source>
        <translation>How long the button is held down between press and release</translation>
    </message>
    <message>
        <source>按住 </source>
        <translation>hold </translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>随机</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>每次延时在 ± 这么多毫秒内随机变化（不小于 0）</source>
        <translation>Vary each delay at random within ± this many milliseconds (never below 0)</translation>
    </message>
    <message>
        <source>±</source>
        <translation>±</translation>
    </message>
    <message>
        <source>每次点击落在点周围这么多像素的圆内，随机分布，不出该点所在的显示器</source>
        <translation>Click at random within a circle of this many pixels around the point, never off the point&apos;s screen</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
    <message>
        <source>随机种子：同一种子给出同样的点击；留空则每次运行随机选取</source>
        <translation>Random seed: the same seed gives the same clicks; left empty, each run picks one at random</translation>
    </message>
    <message>
        <source>种子</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>点击位置</source>
        <translation>Click at</translation>
    </message>
    <message>
        <source>列表中的点，或每次点击时鼠标所在的位置（按列表的延时依次点击；列表为空时用延时框中的值）</source>
        <translation>The listed points, or wherever the pointer is at each click (with the list’s delays in turn; with an empty list, the value of the delay field)</translation>
    </message>
    <message>
        <source>列表中的点</source>
        <translation>Listed points</translation>
    </message>
    <message>
        <source>鼠标所在处</source>
        <translation>The pointer</translation>
    </message>
    <message>
        <source>运行中亲手移动鼠标超过几个像素即停止所有运行；运行自己的移动不算</source>
        <translation>Moving the mouse yourself by more than a few pixels while a run goes stops every run; the runs&apos; own moves do not count</translation>
    </message>
    <message>
        <source>移动鼠标即停止</source>
        <translation>Stop when I move the mouse</translation>
    </message>
</context>
<context>
    <name>SystemMouse</name>
    <message>
        <source>这是 Wayland 桌面，但它没有提供本程序可用的输入接口（虚拟指针或远程桌面门户），所以点击只能到达 X11（XWayland）窗口，原生 Wayland 窗口收不到。</source>
        <translation>This Wayland desktop offers no input interface this program can use (a virtual pointer or the remote desktop portal), so clicks reach only X11 (XWayland) windows, not native Wayland ones. </translation>
    </message>
    <message>
        <source>要点击所有窗口，请安装 xdg-desktop-portal 及本桌面的门户后端，或改用 X11 会话。</source>
        <translation>To click in every window, install xdg-desktop-portal and this desktop&apos;s portal backend, or use an X11 session.</translation>
    </message>
    <message>
        <source>要点击所有窗口，请安装 xdg-desktop-portal 和 %1，或改用 X11 会话。</source>
        <translation>To click in every window, install xdg-desktop-portal and %1, or use an X11 session.</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>隐藏窗口</source>
        <translation>Hide the window</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show the window</translation>
    </message>
    <message>
        <source>空闲</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>正在请求点击权限</source>
        <translation>asking for permission to click</translation>
    </message>
    <message>
        <source>正在点击</source>
        <translation>clicking</translation>
    </message>
    <message>
        <source>正在录制</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>正在取点</source>
        <translation>picking spots</translation>
    </message>
    <message>
        <source>鼠标连点器：%1</source>
        <translation>Mouse Click Replayer: %1</translation>
    </message>
    <message>
        <source>鼠标连点器：%1
%2</source>
        <translation>Mouse Click Replayer: %1
%2</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop recording</translation>
    </message>
</context>
<context>
    <name>UnreadNumberField</name>
    <message>
        <source>空白读作 0</source>
        <translation>Empty, so it reads as 0</translation>
    </message>
    <message>
        <source>“%1”不是整数（或超出范围），读作 0</source>
        <translation>“%1” is not a whole number (or is out of range), so it reads as 0</translation>
    </message>
</context>
<context>
    <name>UnreadRows</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>第 %1 行等</source>
        <translation>
            <numerusform>row %1 and others</numerusform>
            <numerusform>rows %1 and others</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>第 %1 行</source>
        <translation>
            <numerusform>row %1</numerusform>
            <numerusform>rows %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>不能启动：%n 行的 x、y 或延时不是整数，会读作 0（%1）。已选中第 %2 行，请改正或删除。</source>
        <translation>
            <numerusform>Cannot start: %n row holds an x, y or delay that is not a whole number and reads as 0 (%1). Row %2 is selected: correct or delete it.</numerusform>
            <numerusform>Cannot start: %n rows hold an x, y or delay that is not a whole number and reads as 0 (%1). Row %2 is selected: correct or delete it.</numerusform>
        </translation>
    </message>
    <message>
        <source>不能启动：列表是空的，在指针处点击时使用输入的延时，但“%1”不是整数，会读作 0。</source>
        <translation>Cannot start: the list is empty, and clicks at the pointer then wait the delay typed in, but “%1” is not a whole number and reads as 0.</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <source>x 坐标</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y 坐标</source>
        <translation>y</translation>
    </message>
    <message>
        <source>延时（毫秒）</source>
        <translation>Delay (ms)</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>当前位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>显示或隐藏运行选项：结束方式、按键、随机变化</source>
        <translation>Show or hide the run options: how a run ends, the button, random variation</translation>
    </message>
    <message>
        <source>运行选项</source>
        <translation>Run options</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>未运行</source>
        <translation>Not running</translation>
    </message>
    <message>
        <source>鼠标连点器</source>
        <translation>Mouse Click Replayer</translation>
    </message>
    <message>
        <source>x坐标</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y坐标</source>
        <translation>y</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export Failed</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation>Import Failed</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法录制：</source>
        <translation>Cannot record: </translation>
    </message>
    <message>
        <source>停止录制 (%1)</source>
        <translation>Stop recording (%1)</translation>
    </message>
    <message>
        <source>%1 - 正在录制 (%2)</source>
        <translation>%1 - Recording (%2)</translation>
    </message>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>5000</source>
        <translation>5000</translation>
    </message>
    <message>
        <source>无</source>
        <extracomment>The note a new point gets unless the user types another: a word for &quot;none&quot;.</extracomment>
        <translation>None</translation>
    </message>
    <message>
        <source>x:</source>
        <translation>x:</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>y:</source>
        <translation>y:</translation>
    </message>
    <message>
        <source>在屏幕上单击一个位置，填入 x 和 y（Ctrl+P）；Esc 取消</source>
        <translation>Click a spot on the screen to put its x and y into the fields (Ctrl+P); Esc cancels</translation>
    </message>
    <message>
        <source>取点</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>每次单击屏幕添加一个点，使用输入的延时和备注（Ctrl+Shift+P）；Esc 结束</source>
        <translation>Each click on the screen adds a point, with the delay and note entered (Ctrl+Shift+P); Esc ends</translation>
    </message>
    <message>
        <source>连续取点</source>
        <translation>Pick many</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
    <message>
        <source>热键…</source>
        <translation>Hotkeys…</translation>
    </message>
    <message>
        <source>选择在任何窗口中都可用的键：开始/停止、停止、取当前位置、录制</source>
        <translation>Choose the keys that work whichever window has the focus: Start/Stop, Stop, Capture, Record</translation>
    </message>
    <message>
        <source>无法录制点击：%1。请逐个添加点：输入坐标后按“添加”。</source>
        <translation>Cannot record clicks: %1. Add the points one by one: enter a position and press Add.</translation>
    </message>
    <message>
        <source>无法录制点击：%1。请逐个添加点：输入坐标后按“添加”，或把鼠标移到目标上按 %2。</source>
        <translation>Cannot record clicks: %1. Add the points one by one: enter a position and press Add, or point the mouse at the target and press %2.</translation>
    </message>
    <message>
        <source>正在录制：已录下 %1 次点击。%2；在本窗口中的点击不录制。</source>
        <translation>Recording: %1 clicks so far. %2; clicks in this window are not recorded.</translation>
    </message>
    <message>
        <source>按 %1、停止或 %2 结束</source>
        <translation>%1, Stop or %2 ends it</translation>
    </message>
    <message>
        <source>按 %1 或停止结束</source>
        <translation>%1 or Stop ends it</translation>
    </message>
    <message>
        <source>按停止或 %1 结束</source>
        <translation>Stop or %1 ends it</translation>
    </message>
    <message>
        <source>按停止结束</source>
        <translation>Stop ends it</translation>
    </message>
    <message>
        <source>x 坐标：新点离屏幕左边的像素数</source>
        <translation>x: how many pixels the new point is from the left edge of the screen</translation>
    </message>
    <message>
        <source>y 坐标：新点离屏幕上边的像素数</source>
        <translation>y: how many pixels the new point is from the top edge of the screen</translation>
    </message>
    <message>
        <source>延时（毫秒）：点击新点后等待多久再点下一个</source>
        <translation>Delay in ms: how long to wait after clicking the new point before the next click</translation>
    </message>
    <message>
        <source>备注：随新点保存的任意文字</source>
        <translation>Note: any text, kept with the new point</translation>
    </message>
    <message>
        <source>指针现在的 x 坐标</source>
        <translation>The pointer’s x now</translation>
    </message>
    <message>
        <source>指针现在的 y 坐标</source>
        <translation>The pointer’s y now</translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个点到 %1</source>
        <translation>
            <numerusform>Exported %n point to %1</numerusform>
            <numerusform>Exported %n points to %1</numerusform>
        </translation>
    </message>
    <message>
        <source>在 Wayland 上，桌面不让程序看到鼠标在其他窗口上的移动，无法得知是否亲手移动了鼠标</source>
        <translation>On Wayland the desktop shows no program the pointer moving over other windows, so a move of your hand cannot be told</translation>
    </message>
    <message>
        <source>X 服务器没有 XInput 2.2 扩展，无法分辨亲手的移动与程序的移动</source>
        <translation>The X server has no XInput 2.2 extension, so your moves cannot be told from the program&apos;s</translation>
    </message>
    <message>
        <source>无法启动：无法得知是否亲手移动了鼠标（%1）</source>
        <translation>Cannot start: a move of your hand on the mouse cannot be told (%1)</translation>
    </message>
</context>
</TS>
