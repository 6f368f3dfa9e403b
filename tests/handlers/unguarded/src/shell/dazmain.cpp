// The allowance list names this file: its statement passes whole (over two lines, with a
// comment), a statement that only holds a piece of it does not.
void DAZMain::buildClientArea()
{
    connect(cmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdExit, // Escape
            &QPushButton::click);
}
