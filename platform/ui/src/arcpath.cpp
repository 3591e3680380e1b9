// Circular arcs as the device draws them: computed in double precision from
// their own ends, so that an arc of any radius runs through both of them,
// cut to the part the device can show, and drawn as its chord when no
// device pixel tells it from the chord.
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "uiprivate.h"

namespace {

constexpr double kTwoPi = 2 * M_PI;
// An arc whose middle stands less than this far from its chord (device
// pixels) is its chord.
constexpr double kFlat = 0.25;

double Turn(double a) {  // into [0, 2π)
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// Whether the segment from a to b may reach into the rectangle.
bool SegmentNear(QPointF a, QPointF b, const QRectF& view) {
  return !(std::max(a.x(), b.x()) < view.left() || std::min(a.x(), b.x()) > view.right() ||
           std::max(a.y(), b.y()) < view.top() || std::min(a.y(), b.y()) > view.bottom());
}

}  // namespace

QPainterPath ArcPath(QPointF c, double r, double start, double sweep, QPointF first, QPointF last,
                     const QRectF& view) {
  QPainterPath path;
  if (!(r > 0) || !std::isfinite(r) || !std::isfinite(start) || !std::isfinite(sweep) || sweep == 0) return path;
  // Flat enough for its chord: the sagitta of the arc (of its larger part
  // when it is more than a half circle, which is never flat).
  const double half = std::fabs(sweep) / 2;
  const double sine = std::sin(half / 2);
  if (half < M_PI / 2 && 2 * r * sine * sine < kFlat) {
    if (SegmentNear(first, last, view)) {
      path.moveTo(first);
      path.lineTo(last);
    }
    return path;
  }
  auto at = [&](double s) {
    if (s <= 0) return first;
    if (s >= 1) return last;
    const double a = start + s * sweep;
    return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  };
  // Where the circle crosses the lines of the view's edges, as fractions of
  // the sweep; between two such fractions the arc is wholly in or out.
  std::vector<double> cuts{0, 1};
  auto cross = [&](double angle) {
    const double s = sweep > 0 ? Turn(angle - start) / sweep : Turn(start - angle) / -sweep;
    if (s > 0 && s < 1) cuts.push_back(s);
  };
  for (double x : {view.left(), view.right()}) {
    const double dx = x - c.x();
    if (std::fabs(dx) > r) continue;
    const double dy = std::sqrt(r * r - dx * dx);
    cross(std::atan2(dy, dx));
    cross(std::atan2(-dy, dx));
  }
  for (double y : {view.top(), view.bottom()}) {
    const double dy = y - c.y();
    if (std::fabs(dy) > r) continue;
    const double dx = std::sqrt(r * r - dy * dy);
    cross(std::atan2(dy, dx));
    cross(std::atan2(dy, -dx));
  }
  std::sort(cuts.begin(), cuts.end());
  // Cubic pieces of at most this turn keep within a hundredth of a pixel of
  // the circle (the error of a piece of turn d is about 1.8e-5 r d^6).
  const double piece = std::min(M_PI / 2, std::pow(550 / r, 1.0 / 6));
  bool open = false;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double s0 = cuts[i], s1 = cuts[i + 1];
    if (s1 <= s0) continue;
    if (!view.contains(at((s0 + s1) / 2))) {
      open = false;
      continue;
    }
    const double turn = (s1 - s0) * sweep;
    const int n = std::max(1, static_cast<int>(std::ceil(std::min(std::fabs(turn) / piece, 1e5))));
    if (!open) path.moveTo(at(s0));
    open = true;
    for (int k = 0; k < n; ++k) {
      const double a0 = start + (s0 + (s1 - s0) * k / n) * sweep, d = turn / n;
      const double h = 4.0 / 3 * std::tan(d / 4) * r;
      const QPointF p0 = k == 0 ? at(s0) : QPointF(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
      const QPointF p3 = k + 1 == n ? at(s1) : QPointF(c.x() + r * std::cos(a0 + d), c.y() + r * std::sin(a0 + d));
      path.cubicTo(p0 + h * QPointF(-std::sin(a0), std::cos(a0)),
                   p3 - h * QPointF(-std::sin(a0 + d), std::cos(a0 + d)), p3);
    }
  }
  return path;
}

QPainterPath ArcPathThrough(QPointF a, QPointF m, QPointF b, const QRectF& view) {
  QPainterPath path;
  const QPointF v = b - a, u = m - a;
  const double chord = std::hypot(v.x(), v.y());
  const double cross = u.x() * v.y() - u.y() * v.x();
  const double along = chord > 0 ? (u.x() * v.x() + u.y() * v.y()) / (chord * chord) : 0;
  // Three points in line: the chord when the middle lies between the ends,
  // else the two sides.
  const double uu = u.x() * u.x() + u.y() * u.y(), vv = chord * chord;
  if (chord == 0 || std::fabs(cross) <= 1e-13 * (vv + uu)) {
    if (chord > 0 && along >= 0 && along <= 1) {
      if (SegmentNear(a, b, view)) {
        path.moveTo(a);
        path.lineTo(b);
      }
      return path;
    }
    path.moveTo(a);
    path.lineTo(m);
    path.lineTo(b);
    return path;
  }
  const double d = 2 * cross;
  // The centre, from the first point (which keeps the numbers small).
  const QPointF o((uu * v.y() - vv * u.y()) / d, (vv * u.x() - uu * v.x()) / d);
  const QPointF c = a + o;
  const double r = std::hypot(o.x(), o.y());
  const double ta = std::atan2(a.y() - c.y(), a.x() - c.x());
  const double tb = std::atan2(b.y() - c.y(), b.x() - c.x());
  const double tm = std::atan2(m.y() - c.y(), m.x() - c.x());
  const double toB = Turn(tb - ta), toM = Turn(tm - ta);
  const double sweep = toM <= toB ? toB : toB - kTwoPi;
  return ArcPath(c, r, ta, sweep, a, b, view);
}

QRectF DeviceView(const QPainter& p, double margin) {
  const QPaintDevice* device = p.device();
  if (!device) return {};
  const QRectF whole(0, 0, device->width(), device->height());
  return p.transform().inverted().mapRect(whole).adjusted(-margin, -margin, margin, margin);
}
