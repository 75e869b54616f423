#pragma once
// Request and reply packets of the service bus, as the module's screens fill
// and read them; the text form is the host's bus packet.

#include <QString>

#include "host/core/BusPacket.h"

class TkwPackage {
  public:
    TkwPackage() = default;
    explicit TkwPackage(const QString& text);

    // Removes all fields.
    void Clear();

    // Replaces the value of an existing name in place, or appends a new field.
    void SetValue(const QString& name, const QString& value);
    void SetInteger(const QString& name, qint64 value);
    // The number rounded to the given decimals, as the format "0.0000" writes it.
    void SetFloat(const QString& name, int decimals, double value);

    // A missing name (or a value that does not convert) gives false and leaves
    // the output as it was.
    bool GetValue(const QString& name, QString& value) const;
    bool GetInteger(const QString& name, int& value) const;
    bool GetInteger(const QString& name, qint64& value) const;
    bool GetFloat(const QString& name, double& value) const;

    bool Contains(const QString& name) const { return fields_.contains(name); }
    // The value, or the fallback when the name is missing.
    QString Value(const QString& name, const QString& fallback = QString()) const;

    QString ToText() const;
    // Reads the text and sets each field read, keeping the fields already present.
    // A text that is not well formed ends the reading; the fields read before stay.
    void FromText(const QString& text);

    int Count() const { return fields_.count(); }
    const QString& NameAt(int i) const { return fields_.nameAt(i); }
    const QString& ValueAt(int i) const { return fields_.valueAt(i); }

    // Formats a number as SetFloat writes it.
    static QString FormatFloat(int decimals, double value);

  private:
    otc::host::BusPacket fields_;
};
