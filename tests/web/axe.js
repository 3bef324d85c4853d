// axe-core's accessibility rules, run in the page through any engine's driver.
// The page's policy allows scripts from its own origin only, so axe cannot
// come in as a script element: its source is handed to the engine's own
// evaluation, which the policy does not govern.
'use strict';

const fs = require('node:fs');

const Source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const Serious = ['serious', 'critical'];

// The violations of serious or critical impact on the page as it stands: for
// each rule, its id, impact, help and the elements it found.
async function axeViolations(tab) {
  if (!(await tab.evaluate(() => typeof window.axe === 'object'))) await tab.addScript(Source);
  const violations = await tab.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      help: v.help,
      targets: v.nodes.map((n) => n.target.join(' ')),
    }));
  });
  return violations.filter((v) => Serious.includes(v.impact));
}

module.exports = { axeViolations };
