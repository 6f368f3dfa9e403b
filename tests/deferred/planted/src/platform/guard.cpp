// The platform layer hands work over itself: not read.
void post()
{
    QTimer::singleShot(0, context, [work] { work(); });
}
