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

class TRecorder final : public i18n::ITranslatable {
public:
    explicit TRecorder(QString section) : FSection(std::move(section)) {}

    void Translate(quint16 iKey, const QString& value) override {
        Calls.append({int(iKey), value});
        Texts[iKey] = value;
        if (OnTranslate)
            OnTranslate();
    }
    QString GetTranslateSectionName() const override { return FSection; }
    void PostTranslate() override { ++PostTranslates; }

    QList<QPair<int, QString>> Calls; // every call, in order
    QMap<int, QString> Texts;         // the last text of each id
    int PostTranslates = 0;
    std::function<void()> OnTranslate;

private:
    QString FSection;
};

} // namespace quillory::test
