// A window of the Qt backend: a top-level widget with an optional menu bar
// above a client area that holds the controls at their fixed places.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Schedule.h"
#include "../Window.h"

#include <QKeySequence>

class QEventLoop;
class QMenuBar;
class QTimer;
class QWidget;

namespace tk {
struct Control;
}

namespace tk::qt {

class TopLevel;

class QtWindow final : public Window {
public:
    explicit QtWindow(const Layout& layout);
    ~QtWindow() override;

    void on(std::string_view name, std::function<void()> handler) override;
    bool visible(std::string_view control) const override;
    void setVisible(std::string_view control, bool visible) override;
    std::string text(std::string_view control) const override;
    void setText(std::string_view control, std::string_view text) override;
    void setPicture(std::string_view control, std::string_view rootRelativePath) override;
    void show() override;
    void showModal() override;
    void unload() override;

private:
    QMenuBar* createMenus(const Layout& layout);
    void createControl(const Control& control, QWidget* parent);
    QWidget* control(std::string_view name) const;
    void fire(const std::string& name);
    void tick();
    void arm();
    void focusFirst();

    std::unique_ptr<TopLevel> top;
    std::map<std::string, QWidget*, std::less<>> controls;
    std::vector<QWidget*> tabOrder;
    std::vector<QKeySequence> shortcuts; // of the menu items, for the text boxes to give way to
    std::map<std::string, std::function<void()>, std::less<>> handlers;
    std::vector<std::string> timerNames;
    Schedule schedule;
    QTimer* clock = nullptr;
    QEventLoop* modalLoop = nullptr;
    bool loaded = true;
};

// The windows the toolkit keeps loaded (QtApplication.cpp).
QtWindow& adopt(std::unique_ptr<QtWindow> window);
void release(QtWindow& window);

} // namespace tk::qt
