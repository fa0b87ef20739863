#include "lists/ListRecord.h"

#include "support/Cp932.h"

#include <QtEndian>

#include <cstring>

namespace kelbrin {

namespace {
template <typename T>
void put(char* data, int offset, T value)
{
    qToLittleEndian<T>(value, data + offset);
}

template <typename T>
T get(const char* data, int offset)
{
    return qFromLittleEndian<T>(data + offset);
}

void putText(char* data, int offset, int width, const QString& text)
{
    const QByteArray bytes = EncodeTextField(text, width);
    std::memcpy(data + offset, bytes.constData(), size_t(width));
}
}  // namespace

QByteArray EncodeTextField(const QString& text, int width)
{
    if (text.isNull())
        return QByteArray(width, '\0');
    QByteArray bytes = Cp932::cutToBytes(Cp932::encode(text), width);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QString DecodeTextField(const char* data, int width)
{
    // Kept whole, padding and NULs included, so that a record read and written
    // again stays the same byte for byte; readers go through FieldText.
    // Blanks and NULs are never part of a double-byte character, so the
    // padding is taken over as it is and only the text before it is decoded:
    // a listing of a large file spends its time here.
    int end = width;
    while (end > 0 && (data[end - 1] == ' ' || data[end - 1] == '\0'))
        --end;
    return Cp932::decode(data, end) + QLatin1String(data + end, width - end);
}

QByteArray EncodeRecord(const BackupList& list)
{
    QByteArray record(RecordLength, '\0');
    char* d = record.data();
    put<qint16>(d, RecordOffset::RecordVersion, list.RecordVersion);
    put<qint16>(d, RecordOffset::ListNo, list.ListNo);
    putText(d, RecordOffset::Name, FieldWidth::Name, list.Name);
    put<quint8>(d, RecordOffset::Method, list.Method);
    put<qint16>(d, RecordOffset::IncludeSubdirs, list.IncludeSubdirs);
    putText(d, RecordOffset::ArchivePath, FieldWidth::ArchivePath, list.ArchivePath);
    putText(d, RecordOffset::BaseDir, FieldWidth::BaseDir, list.BaseDir);
    putText(d, RecordOffset::TargetFiles, FieldWidth::TargetFiles, list.TargetFiles);
    put<qint32>(d, RecordOffset::SplitSize, list.SplitSize);
    return record;
}

BackupList DecodeRecord(const char* d)
{
    BackupList list;
    list.RecordVersion = get<qint16>(d, RecordOffset::RecordVersion);
    list.ListNo = get<qint16>(d, RecordOffset::ListNo);
    list.Name = DecodeTextField(d + RecordOffset::Name, FieldWidth::Name);
    list.Method = get<quint8>(d, RecordOffset::Method);
    list.IncludeSubdirs = get<qint16>(d, RecordOffset::IncludeSubdirs);
    list.ArchivePath = DecodeTextField(d + RecordOffset::ArchivePath, FieldWidth::ArchivePath);
    list.BaseDir = DecodeTextField(d + RecordOffset::BaseDir, FieldWidth::BaseDir);
    list.TargetFiles = DecodeTextField(d + RecordOffset::TargetFiles, FieldWidth::TargetFiles);
    list.SplitSize = get<qint32>(d, RecordOffset::SplitSize);
    return list;
}

qint16 RecordListNo(const char* data)
{
    return get<qint16>(data, RecordOffset::ListNo);
}

void SetRecordListNo(char* data, qint16 listNo)
{
    put<qint16>(data, RecordOffset::ListNo, listNo);
}

}  // namespace kelbrin
