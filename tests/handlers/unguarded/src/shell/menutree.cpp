// An allowance entry whose statement changed: the statement is checked, the entry reported.
void MenuTree::build()
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menuOpened] { menuOpened(); });
    QObject::connect(action, &QAction::triggered, action,
                     [dispatch, array, index] { dispatch(array, index); });
    QObject::connect(tool, &QToolButton::clicked, tool, [onButton, key] { onButton(key); });
    QObject::connect(item, &QAction::triggered, item, [onEntry, entryKey] { onEntry(entryKey); });
}
