// The shell's handlers are checked as the windows' are.
void Main::wire()
{
    QObject::connect(action, &QAction::triggered, action, [this, key] { toolClick(key); });
}
