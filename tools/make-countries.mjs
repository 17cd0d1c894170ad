// Writes core/resources/countries.json, the country shapes of the offline country lookup, from
// Natural Earth's 1:50m Admin 0 countries as the npm package world-atlas ships them (TopoJSON with
// numeric ISO 3166-1 ids and names), taking alpha-2 codes from Debian's iso-codes.
//
// How the committed file was made (Debian 12, node 18, iso-codes 4.15.0):
//   cd "$(mktemp -d)" && npm pack world-atlas@2.0.2 && tar xzf world-atlas-2.0.2.tgz
//   node /path/to/corvel/tools/make-countries.mjs package/countries-50m.json \
//        /usr/share/iso-codes/json/iso_3166-1.json > /path/to/corvel/core/resources/countries.json
//
// Output: {"source": ..., "countries": [{"name", "iso"?, "bbox": [minLon, minLat, maxLon, maxLat],
// "polygons": [[[lon, lat, lon, lat, ...], ...rings], ...]}]}. An entry whose id has no alpha-2
// code (Kosovo, Somaliland, N. Cyprus and a few others) gets no "iso". Coordinates keep four
// decimals, finer than the source's quantisation.
import { readFileSync } from "node:fs";

const [topologyPath, isoPath] = process.argv.slice(2);
if (!topologyPath || !isoPath) {
    console.error("usage: node make-countries.mjs countries-50m.json iso_3166-1.json > countries.json");
    process.exit(2);
}

const topology = JSON.parse(readFileSync(topologyPath, "utf8"));
const alpha2ByNumeric = new Map(
    JSON.parse(readFileSync(isoPath, "utf8"))["3166-1"].map((entry) => [entry.numeric, entry.alpha_2]));

// TopoJSON arcs are delta-encoded quantised positions; decode each once into absolute degrees.
const [scaleX, scaleY] = topology.transform.scale;
const [translateX, translateY] = topology.transform.translate;
const arcs = topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
        x += dx;
        y += dy;
        return [x * scaleX + translateX, y * scaleY + translateY];
    });
});

// A negative arc index ~i means arc i walked backwards; consecutive arcs share their joining point.
function ring(arcIndexes) {
    const points = [];
    for (const index of arcIndexes) {
        const arc = index < 0 ? [...arcs[~index]].reverse() : arcs[index];
        arc.forEach((point, k) => {
            if (k > 0 || points.length === 0) {
                points.push(point);
            }
        });
    }
    const first = points[0];
    const last = points[points.length - 1];
    if (points.length > 1 && first[0] === last[0] && first[1] === last[1]) {
        points.pop();
    }
    return points;
}

const round = (value) => Math.round(value * 1e4) / 1e4;

const countries = [];
for (const geometry of topology.objects.countries.geometries) {
    const polygonArcs = geometry.type === "Polygon" ? [geometry.arcs]
        : geometry.type === "MultiPolygon" ? geometry.arcs : [];
    if (polygonArcs.length === 0) {
        continue;
    }
    const bbox = [Infinity, Infinity, -Infinity, -Infinity];
    const polygons = polygonArcs.map((rings) => rings.map((arcIndexes) => {
        const flat = [];
        for (const [lon, lat] of ring(arcIndexes)) {
            const x = round(lon);
            const y = round(lat);
            bbox[0] = Math.min(bbox[0], x);
            bbox[1] = Math.min(bbox[1], y);
            bbox[2] = Math.max(bbox[2], x);
            bbox[3] = Math.max(bbox[3], y);
            flat.push(x, y);
        }
        return flat;
    }));
    const entry = { name: geometry.properties.name };
    const iso = alpha2ByNumeric.get(geometry.id);
    if (iso) {
        entry.iso = iso;
    }
    entry.bbox = bbox;
    entry.polygons = polygons;
    countries.push(entry);
}

const source = "Natural Earth 1:50m Admin 0 countries (public domain), through world-atlas 2.0.2";
process.stdout.write("{\"source\":" + JSON.stringify(source) + ",\"countries\":[\n"
    + countries.map((entry) => JSON.stringify(entry)).join(",\n") + "\n]}\n");
