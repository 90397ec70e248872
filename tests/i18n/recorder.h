#pragma once
// A translatable object that records what the translator gives it.

#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <ostream>
#include <utility>

namespace quillory::test {

class Recorder final : public i18n::ITranslatable {
public:
    explicit Recorder(QString section) : m_section(std::move(section)) {}

    void translate(quint16 key, const QString& value) override {
        calls.append({int(key), value});
        texts[key] = value;
        if (onTranslate)
            onTranslate();
    }
    QString languageSection() const override { return m_section; }
    void postTranslate() override { ++postTranslates; }

    QList<QPair<int, QString>> calls; // every call, in order
    QMap<int, QString> texts;         // the last text of each id
    int postTranslates = 0;
    std::function<void()> onTranslate;

private:
    QString m_section;
};

} // namespace quillory::test
