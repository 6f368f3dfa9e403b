// Scripted answers for the message and dialog services while tests run.
#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace UiScript {

// Receives each problem the moment it happens (a box or dialog nobody expected, an answer that
// does not fit). The test support installs one that fails the running test; without one the
// problems are kept until finish().
using FailureHandler = std::function<void(const QString &problem)>;
void setFailureHandler(FailureHandler handler);
// Hands a problem to the handler; true when one took it.
bool reportToHandler(const QString &problem);

// The queue of answers a test gave in advance and the record of what was shown.
template <typename Request, typename Answer> class Script
{
public:
    // what: the kind of thing answered ("message box", "dialog"), for the problem texts.
    explicit Script(const QString &what) : m_what(what) {}
    bool isOn() const { return m_on; }
    void begin()
    {
        clear();
        m_on = true;
    }
    void end()
    {
        clear();
        m_on = false;
    }

    // expectText: when not empty, the request's description must contain it.
    void queue(const Answer &answer, const QString &expectText)
    {
        m_queue.enqueue({answer, expectText});
    }

    // The next answer for the request described; nullopt (and a problem) when none is queued or
    // the queued one was meant for another text.
    std::optional<Answer> take(const QString &description)
    {
        if (m_queue.isEmpty()) {
            problem(QStringLiteral("unexpected: %1").arg(description));
            return std::nullopt;
        }
        const Queued next = m_queue.dequeue();
        if (!next.expectText.isEmpty() && !description.contains(next.expectText)) {
            problem(QStringLiteral("expected one showing \"%1\", got: %2")
                        .arg(next.expectText, description));
            return std::nullopt;
        }
        return next.answer;
    }

    void problem(const QString &text)
    {
        if (!reportToHandler(text))
            m_problems.append(text);
    }

    void record(const Request &request) { m_shown.append(request); }
    const QList<Request> &shown() const { return m_shown; }

    // The problems not yet handed to a handler plus one per answer left unused; empties the
    // record and the queue and stays in the same mode.
    QStringList finish()
    {
        QStringList result = m_problems;
        for (const Queued &left : std::as_const(m_queue))
            result.append(
                QStringLiteral("queued %1 answer never used%2")
                    .arg(m_what, left.expectText.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" (for \"%1\")").arg(left.expectText)));
        clear();
        return result;
    }

private:
    struct Queued
    {
        Answer answer;
        QString expectText;
    };

    void clear()
    {
        m_queue.clear();
        m_shown.clear();
        m_problems.clear();
    }

    QString m_what;
    bool m_on = false;
    QQueue<Queued> m_queue;
    QList<Request> m_shown;
    QStringList m_problems;
};

} // namespace UiScript
