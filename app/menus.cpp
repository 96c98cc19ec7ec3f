#include "menus.h"

#include <map>
#include <vector>

namespace {

using Layout = TMenuLayout;

// Pop-ups in order; 0 is a separator.
const std::vector<Layout>& mainMenuLayout() {
    static const std::vector<Layout> layout = {
        {1, {24331, 24332, 24333, 24334, 24339, 0,   112, 119,   0, 24337,
             24340, 24338, 24342, 146,   0,     131, 196, 24345, 0, 24310}},
        {2, {24321, 24329, 0, 24322, 24323, 24324}},
        {3, {116, 115, 117, 0, 165, 166, 0, 109, 150, 153, 154, 0, 123, 122, 200}},
        {4, {113, 130}},
        {5, {118, 149}},
        {kWindowPopup, {24361, 24362, 24363, 24364, 24365}},
        {7, {2001, 2002, 0, 2009}},
    };
    return layout;
}

// The toolbar list that a right-click on the docking bands pops up: the docking code
// puts the toolbox and the bars into its pop-up.
const std::vector<Layout>& toolbarMenuLayout() {
    static const std::vector<Layout> layout = {{1, {}}};
    return layout;
}

// The kinds of variables the toolbox's text and barcode tools place: prompted,
// counter, date, time, database field, linked.
const std::vector<Layout>& textVariablesMenuLayout() {
    static const std::vector<Layout> layout = {{1, {34790, 34791, 34792, 34793, 34794, 34795}}};
    return layout;
}

const std::vector<Layout>& barcodeVariablesMenuLayout() {
    static const std::vector<Layout> layout = {{1, {34990, 34991, 34992, 34993, 34994, 34995}}};
    return layout;
}

const std::vector<Layout>* layoutOf(int menuId) {
    switch (menuId) {
        case kMainMenuId: return &mainMenuLayout();
        case kToolbarMenuId: return &toolbarMenuLayout();
        case kTextVariablesMenuId: return &textVariablesMenuLayout();
        case kBarcodeVariablesMenuId: return &barcodeVariablesMenuLayout();
        default: return nullptr;
    }
}

}  // namespace

std::optional<TMenuResource> LoadMenuResource(const TLanguageModule& module, int menuId) {
    const std::vector<Layout>* layouts = layoutOf(menuId);
    if (!layouts) return std::nullopt;
    return LoadMenuResource(module, menuId, *layouts);
}

QKeySequence AcceleratorFor(int commandId) {
    static const std::map<int, QKeySequence> keys = {
        {24331, QKeySequence(Qt::CTRL | Qt::Key_N)}, {24332, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {24333, QKeySequence(Qt::CTRL | Qt::Key_S)}, {24337, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {24321, QKeySequence(Qt::CTRL | Qt::Key_Z)}, {24322, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {24323, QKeySequence(Qt::CTRL | Qt::Key_C)}, {24324, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {200, QKeySequence(Qt::CTRL | Qt::Key_U)},
    };
    auto it = keys.find(commandId);
    return it == keys.end() ? QKeySequence() : it->second;
}
