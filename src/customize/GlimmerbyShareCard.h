#pragma once

#include "customize/GlimmerbySeason.h"
#include "model/Decoration.h"
#include "model/PetKind.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace kerplin {

// The square picture of the day with today's mate: the product's mark and the date, both pets
// on the season's stage, the two names, and a footer with the tagline and the web address.
// Always in its own light colours, whatever the desktop's appearance.
struct GlimmerbyShareCard
{
    // The card's fixed colours.
    struct Ink
    {
        static QColor paper() { return QColor(0xFA, 0xF8, 0xF5); }
        static QColor title() { return QColor(0x4A, 0x42, 0x3C); }
        static QColor subtext() { return QColor(0x6E, 0x65, 0x5E); }
        static QColor caption() { return QColor(0x8C, 0x7F, 0x74); }
        static QColor line() { return QColor(0xE3, 0xDB, 0xD1); }
        static QColor accent() { return QColor(0x8E, 0x65, 0x50); }
    };

    // Where each part of the card goes, worked out from the fonts' line heights.
    struct Layout
    {
        static constexpr int side = 1080;
        static constexpr int padding = 72;
        static constexpr int column = side - 2 * padding;

        QRect topRow;
        QRect stage;
        QRect names;
        QRect featureTitle;
        QRect rule;
        QRect footerRow;
        QFont namesFont; // shrunk to at most half its size to fit the column
    };

    static inline const QString productName = QStringLiteral("포르미");
    static inline const QString featureTitle = QStringLiteral("오늘의 글리머비");
    static inline const QString tagline = QStringLiteral("책상 위 말랑한 작업 친구");
    // The host of the service's web site (the build's site setting), shown as plain text.
    static QString webDomain();

    glimmerby::Backdrops backdrops;
    GlimmerbySeason season = GlimmerbySeason::spring;
    QDate date; // the user's local day the card is made for
    QString myName;
    PetKind myPet = PetKind::choco;
    std::optional<Decoration> myDecoration;
    QString friendName;
    PetKind friendPet = PetKind::choco;
    std::optional<Decoration> friendDecoration;

    QString namesLine() const { return myName + QStringLiteral(" × ") + friendName; }
    Layout layout() const;
    // The card as a 1080 × 1080 picture at one pixel per point.
    QImage render() const;
    // Writes the card as a PNG named after its day into `folder`, replacing that day's earlier
    // card in one step; an earlier card stays whole when writing fails. The file's path, or
    // nothing on any failure (logged).
    std::optional<QString> writePNG(const QString& folder) const;
};

} // namespace kerplin
