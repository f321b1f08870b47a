#pragma once
// The test's end of the socket through which it operates the program's windows as a person does: one
// command a line, one answer a line, in the syntax shell/app/UiDriver.h gives.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvel_testing {

struct DriverAnswer {
    bool ok = false;
    std::vector<std::string> fields{}; // an ok answer's fields
    std::string error{};               // why not
    explicit operator bool() const { return ok; }
    std::string Field(size_t index) const { return index < fields.size() ? fields[index] : std::string(); }
};

inline std::ostream& operator<<(std::ostream& out, const DriverAnswer& answer) {
    if (!answer.ok)
        return out << "error " << answer.error;
    out << "ok";
    for (const std::string& field : answer.fields)
        out << " [" << field << "]";
    return out;
}

// Where a widget lies in its window, as the geometry command answers: all of it, and the part of it in
// sight.
struct WidgetPlace {
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool Empty() const { return width <= 0 || height <= 0; }
    };
    Box whole{}, shown{};
    // Whether a click at its middle reaches it, as far as what lies around it goes.
    bool MiddleInSight() const {
        const int x = whole.x + (whole.width - 1) / 2, y = whole.y + (whole.height - 1) / 2;
        return x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
    }
    // Whether nothing of it lies out of sight.
    bool WhollyInSight() const {
        return !whole.Empty() && shown.x == whole.x && shown.y == whole.y && shown.width == whole.width &&
               shown.height == whole.height;
    }
};

class UiDriverClient {
public:
    // The program's descriptor of its end, as the environment variable names it.
    static constexpr int kProgramDescriptor = 3;

    UiDriverClient() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        m_own = ends[0];
        // Above the descriptor the program takes it as, so that handing it down always moves it there.
        m_programs = fcntl(ends[1], F_DUPFD_CLOEXEC, kProgramDescriptor + 1);
        close(ends[1]);
    }
    ~UiDriverClient() {
        CloseProgramsEnd();
        if (m_own >= 0)
            close(m_own);
    }
    UiDriverClient(const UiDriverClient&) = delete;
    UiDriverClient& operator=(const UiDriverClient&) = delete;

    int ProgramsEnd() const { return m_programs; }
    // Once the program holds its end: the test's own copy goes, so that the program's end is noticed.
    void CloseProgramsEnd() {
        if (m_programs >= 0)
            close(m_programs);
        m_programs = -1;
    }

    // Sends the command's fields and reads its answer; an error when none comes within the limit.
    DriverAnswer Ask(const std::vector<std::string>& fields, std::chrono::milliseconds limit) {
        std::string line;
        for (const std::string& field : fields)
            line += (line.empty() ? "" : "\t") + field;
        line += '\n';
        for (size_t sent = 0; sent < line.size();) {
            // A program that has gone answers with an error, not with a signal that ends the test.
            const ssize_t written = send(m_own, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return Failed("the program's end is closed");
            sent += size_t(written);
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        size_t end;
        while ((end = m_input.find('\n')) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{m_own, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0)
                return Failed("no answer to '" + fields.front() + "' in time");
            char buffer[4096];
            const ssize_t taken = read(m_own, buffer, sizeof buffer);
            if (taken < 0 && errno == EINTR)
                continue;
            if (taken <= 0)
                return Failed("the program closed its end");
            m_input.append(buffer, size_t(taken));
        }
        const std::string answer = m_input.substr(0, end);
        m_input.erase(0, end + 1);
        return Parse(answer);
    }

    DriverAnswer Wait(const std::string& windowClass, const std::string& title,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return Ask({"wait", windowClass, title, std::to_string(limit.count())}, limit + kAnswerLimit);
    }
    DriverAnswer Gone(const std::string& windowClass, const std::string& title,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return Ask({"gone", windowClass, title, std::to_string(limit.count())}, limit + kAnswerLimit);
    }
    DriverAnswer Windows() { return Ask({"windows"}, kAnswerLimit); }
    DriverAnswer Active() { return Ask({"active"}, kAnswerLimit); }
    DriverAnswer Close(const std::string& windowClass, const std::string& title) {
        return Ask({"close", windowClass, title}, kAnswerLimit);
    }
    DriverAnswer Widgets(const std::string& windowClass, const std::string& title) {
        return Ask({"widgets", windowClass, title}, kAnswerLimit);
    }
    DriverAnswer Texts(const std::string& windowClass, const std::string& title) {
        return Ask({"texts", windowClass, title}, kAnswerLimit);
    }
    // Of each text a widget of the window painted itself: the text, then x, y, width and height.
    DriverAnswer Painted(const std::string& windowClass, const std::string& title) {
        return Ask({"painted", windowClass, title}, kAnswerLimit);
    }
    DriverAnswer Click(const std::string& windowClass, const std::string& title, const std::string& widget,
                       const std::string& button = "left") {
        return Ask({"click", windowClass, title, widget, button}, kAnswerLimit);
    }
    // At the point given as fractions of the widget's width and height.
    DriverAnswer ClickAt(const std::string& windowClass, const std::string& title, const std::string& widget,
                         double x, double y, const std::string& button = "left") {
        return Ask({"click", windowClass, title, widget, button, std::to_string(x), std::to_string(y)},
                   kAnswerLimit);
    }
    // From the first point to the second with the left button held, both as fractions of the widget's
    // width and height.
    DriverAnswer Drag(const std::string& windowClass, const std::string& title, const std::string& widget,
                      double x0, double y0, double x1, double y1) {
        return Ask({"drag", windowClass, title, widget, std::to_string(x0), std::to_string(y0),
                    std::to_string(x1), std::to_string(y1)},
                   kAnswerLimit);
    }
    // From the first point, as fractions of the widget, to the second, as fractions of the other window's
    // widget, with the left button held.
    DriverAnswer DragTo(const std::string& windowClass, const std::string& title, const std::string& widget,
                        double x0, double y0, const std::string& toClass, const std::string& toTitle,
                        const std::string& toWidget, double x1, double y1) {
        return Ask({"drag", windowClass, title, widget, std::to_string(x0), std::to_string(y0),
                    std::to_string(x1), std::to_string(y1), toClass, toTitle, toWidget},
                   kAnswerLimit);
    }
    DriverAnswer Hover(const std::string& windowClass, const std::string& title, const std::string& widget) {
        return Ask({"hover", windowClass, title, widget}, kAnswerLimit);
    }
    // Over the point given as fractions of the widget's width and height.
    DriverAnswer HoverAt(const std::string& windowClass, const std::string& title, const std::string& widget,
                         double x, double y) {
        return Ask({"hover", windowClass, title, widget, std::to_string(x), std::to_string(y)}, kAnswerLimit);
    }
    DriverAnswer Wheel(const std::string& windowClass, const std::string& title, const std::string& widget,
                       double x, double y, int notches) {
        return Ask({"wheel", windowClass, title, widget, std::to_string(x), std::to_string(y),
                    std::to_string(notches)},
                   kAnswerLimit);
    }
    DriverAnswer Menu(const std::string& windowClass, const std::string& title, const std::string& path) {
        return Ask({"menu", windowClass, title, path}, kAnswerLimit);
    }
    DriverAnswer Type(const std::string& text) { return Ask({"type", text}, kAnswerLimit); }
    DriverAnswer Key(const std::vector<std::string>& keys) {
        std::vector<std::string> fields{"key"};
        fields.insert(fields.end(), keys.begin(), keys.end());
        return Ask(fields, kAnswerLimit);
    }
    DriverAnswer Text(const std::string& windowClass, const std::string& title,
                      const std::string& widget = {}) {
        return Ask(widget.empty() ? std::vector<std::string>{"text", windowClass, title}
                                  : std::vector<std::string>{"text", windowClass, title, widget},
                   kAnswerLimit);
    }
    DriverAnswer Enabled(const std::string& windowClass, const std::string& title,
                         const std::string& widget = {}) {
        return Ask(widget.empty() ? std::vector<std::string>{"enabled", windowClass, title}
                                  : std::vector<std::string>{"enabled", windowClass, title, widget},
                   kAnswerLimit);
    }
    DriverAnswer Geometry(const std::string& windowClass, const std::string& title,
                          const std::string& widget) {
        return Ask({"geometry", windowClass, title, widget}, kAnswerLimit);
    }
    // The texts of the window, or of the widget in it, that a person cannot read whole; none when the
    // answer is ok without fields.
    DriverAnswer Cut(const std::string& windowClass, const std::string& title,
                     const std::string& widget = {}) {
        return Ask(widget.empty() ? std::vector<std::string>{"cut", windowClass, title}
                                  : std::vector<std::string>{"cut", windowClass, title, widget},
                   kAnswerLimit);
    }
    // The widget's place; none when the driver does not find it.
    std::optional<WidgetPlace> Place(const std::string& windowClass, const std::string& title,
                                     const std::string& widget) {
        const DriverAnswer answer = Geometry(windowClass, title, widget);
        if (!answer || answer.fields.size() != 8)
            return std::nullopt;
        const auto number = [&answer](size_t index) { return std::stoi(answer.fields[index]); };
        return WidgetPlace{{number(0), number(1), number(2), number(3)},
                           {number(4), number(5), number(6), number(7)}};
    }
    // Whether the widget's document windows are each the one in front: "ok 1" or "ok 0".
    DriverAnswer Front(const std::string& windowClass, const std::string& title, const std::string& widget) {
        return Ask({"front", windowClass, title, widget}, kAnswerLimit);
    }
    // The class, object name and text of the widget that a click at the widget's centre, or at the point
    // (fractions of its width and height), reaches: another one where a window lies over it; then the
    // title of the document window that one lies in, empty outside any.
    DriverAnswer Under(const std::string& windowClass, const std::string& title, const std::string& widget,
                       std::optional<std::pair<double, double>> at = std::nullopt) {
        std::vector<std::string> fields{"under", windowClass, title, widget};
        if (at) {
            fields.push_back(std::to_string(at->first));
            fields.push_back(std::to_string(at->second));
        }
        return Ask(fields, kAnswerLimit);
    }
    DriverAnswer Checked(const std::string& windowClass, const std::string& title,
                         const std::string& widget) {
        return Ask({"checked", windowClass, title, widget}, kAnswerLimit);
    }
    DriverAnswer Screenshot(const std::string& windowClass, const std::string& title,
                            const std::string& path) {
        return Ask({"screenshot", windowClass, title, path}, kAnswerLimit);
    }
    // The widget as the screen shows it, not drawn afresh.
    DriverAnswer Seen(const std::string& windowClass, const std::string& title, const std::string& widget,
                      const std::string& path) {
        return Ask({"seen", windowClass, title, widget, path}, kAnswerLimit);
    }

private:
    // A command other than a wait is answered at once, or once its input reached a window that waits.
    static constexpr std::chrono::milliseconds kAnswerLimit{std::chrono::seconds(60)};

    static DriverAnswer Failed(std::string why) { return DriverAnswer{false, {}, std::move(why)}; }
    static DriverAnswer Parse(const std::string& line) {
        if (line.rfind("error ", 0) == 0)
            return Failed(line.substr(6));
        if (line == "ok")
            return DriverAnswer{true, {}, {}};
        if (line.rfind("ok ", 0) != 0)
            return Failed("not an answer: " + line);
        DriverAnswer answer{true, {}, {}};
        size_t start = 3;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            answer.fields.push_back(line.substr(start, tab - start));
        answer.fields.push_back(line.substr(start));
        return answer;
    }

    int m_own = -1;
    int m_programs = -1;
    std::string m_input;
};

} // namespace quorvel_testing
