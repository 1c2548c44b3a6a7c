// The benchmarks' sheet: N two-group studies (means, SDs and sizes varied), as a CSV text.
export const twoGroupStudies = n => "study,m1i,sd1i,n1i,m2i,sd2i,n2i\n" +
    Array.from({length: n}, (_, i) =>
        `S${i + 1},${(10 + (i % 97) / 10).toFixed(2)},${(2 + (i % 13) / 10).toFixed(1)},` +
        `${20 + (i % 50)},${(9 + (i % 89) / 10).toFixed(2)},${(2 + (i % 7) / 10).toFixed(1)},` +
        `${20 + (i % 61)}`).join("\n") + "\n";
