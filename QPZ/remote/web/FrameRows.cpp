/*
 * Converts an LED frame to and from rows of text. Rows and columns run from 1, as IsLit and Set
 * take them, and map onto string positions from 0, so column 1 is character 0 of its row.
 */
#include "web/FrameRows.h"

QJsonArray FrameToRows(const LedFrame &frame)
{
    QJsonArray rows;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        QString line(LedFrame::Columns, u'.');
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            if (frame.IsLit(column, row))
                line[column - 1] = u'#';
        }
        rows.append(line);
    }
    return rows;
}

std::optional<LedFrame> FrameFromRows(const QJsonValue &rows, QString &error)
{
    const QJsonArray lines = rows.toArray();
    // Anything that is not an array reads as an empty array, so a non-array and a wrong row count
    // get the same error.
    if (!rows.isArray() || lines.size() != LedFrame::Rows) {
        error = QStringLiteral("\"rows\" must be an array of 8 strings");
        return std::nullopt;
    }
    // Only lit cells are set on this frame; a dark character leaves its cell as the frame was
    // built.
    LedFrame frame;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        const QJsonValue value = lines[row - 1];
        const QString line = value.toString();
        if (!value.isString() || line.size() != LedFrame::Columns) {
            error = QStringLiteral("row %1 must be a string of 18 characters").arg(row);
            return std::nullopt;
        }
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            const QChar cell = line[column - 1];
            // "#", "1", "X" and "*" each light the cell. Any character outside both sets ends the
            // parse with no frame, even when the earlier rows were fine.
            if (QStringView(u"#1X*").contains(cell)) {
                frame.Set(column, row, true);
            } else if (!QStringView(u".0 ").contains(cell)) {
                error = QStringLiteral("row %1 holds '%2'; use '#' or '.'").arg(row).arg(cell);
                return std::nullopt;
            }
        }
    }
    return frame;
}
